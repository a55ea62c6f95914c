#pragma once
// The program's main window (dialog template 130): the book tree, the
// selection and pen lists, search, download and cancel, the space bar and
// the log pane. It owns the tool context and so the whole work engine.
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ColumnTree.h"
#include "platform/QuickList.h"
#include "platform/ResizableDialog.h"
#include "shared/plugin/PluginInterfaces.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/ui/widgets/C_DeviceSpaceBar.h"
#include "tool/ui/widgets/C_LogoBar.h"
#include "tool/ui/widgets/C_MessageDialog.h"
#include "tool/ui/widgets/C_SplashWnd.h"
#include "tool/ui/widgets/C_UpdateToolBar.h"

class C_ToolMainUIDlg : public CResizableDialog {
public:
    enum ListMode { kSelectionMode = 0, kDownloadMode = 1 };

    C_ToolMainUIDlg();
    ~C_ToolMainUIDlg() override;

    void SetFacade(I_PiPluginFacade* facade) { m_facade = facade; }
    C_ToolContext& Context() { return m_context; }
    int Mode() const { return m_listMode; }
    const C_DeviceSpaceBar& SpaceBar() const { return m_spaceBar; }
    const C_MessageDialog& MessageWindow() const { return m_messageWindow; }
    HWND BookTree() const { return m_bookTree.Tree(); }

    void AppendLog(const std::wstring& text);

protected:
    BOOL OnInitDialog() override;
    // Enter and Esc do nothing: only closing the window ends the program.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Controls and space.
    void UpdateControls();
    void RefreshSpace(bool selected, bool device);
    void UpdateListCount(CQuickList& list, const C_FileDataMgr& records);
    void ToggleLogPane();
    void AnchorControls(bool logPaneShown);

    // The book tree.
    void FillBookTree();
    HTREEITEM InsertTreePath(const std::wstring& path, size_t position, HTREEITEM parent);
    void SelectTreeItem(HTREEITEM item, bool checked);
    void SetSubtreeCheck(HTREEITEM item, bool checked);
    void CheckSelectedItems(HTREEITEM parent);
    void UncheckAll(HTREEITEM parent);
    void SearchTree(HTREEITEM first, const std::wstring& word);
    void UncheckBookItem(const C_FileData* record, HTREEITEM parent);
    void OnTreeClick();

    // The lists.
    void OnGetCell(QuickListCell& cell);
    void OnListClick(const QuickListClick& click);

    // Buttons.
    void OnSearch();
    void OnDownload();
    void OnCancelDownload();

    // The engine's reports.
    void OnWorkStatus(long code);
    void OnWorkEvent();
    void ShowInMessageWindow(const std::wstring& line);

    bool DownloadRunning() { return m_context.Certificate().downloadRunning.load() != 0; }

    HWND m_logoPlaceholder = nullptr;
    HWND m_updatePlaceholder = nullptr;
    HWND m_searchEdit = nullptr;
    HWND m_searchButton = nullptr;
    HWND m_cancelButton = nullptr;
    HWND m_downloadButton = nullptr;
    HICON m_icon;
    CColumnTreeCtrl m_bookTree;
    CQuickList m_selectionList;
    CQuickList m_deviceList;
    int m_listMode = kSelectionMode;
    C_SplashWnd m_infoWindow;
    C_DeviceSpaceBar m_spaceBar;
    HWND m_spacePlaceholder = nullptr;
    C_LogoBar m_logoBar;
    C_UpdateToolBar m_updateBar;
    C_MessageDialog m_messageWindow;
    I_PiPluginFacade* m_facade = nullptr;
    // While the tree is filled: each item's children with their texts, in
    // order; comparing here spares the control a round trip per child.
    std::map<HTREEITEM, std::vector<std::pair<std::wstring, HTREEITEM>>> m_fillChildren;
    // Last, so it is destroyed first: the engine stops before the controls go.
    C_ToolContext m_context;
};
