#pragma once
// The program's main window (dialog template 130): the book tree, the
// selection and pen lists, search, download and cancel, the space bar and
// the log pane. It owns the tool context and so the whole work engine.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/ColumnTree.h"
#include "platform/QuickList.h"
#include "platform/ResizableDialog.h"
#include "shared/plugin/PluginInterfaces.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/ui/BookTree.h"
#include "tool/ui/BookTreeControl.h"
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
    // Whether the tree control has yet to show items or ticks of the book tree.
    bool BookTreeBusy() const { return m_treeControl.Busy(); }
    // The window's copies of the works' server and device lists, taken when
    // their statuses arrive: what the tree and the pen's list show.
    const C_FileDataMgr& ServerListShown() const { return m_serverListShown; }
    const C_FileDataMgr& DeviceListShown() const { return m_deviceListShown; }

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
    // Drives the tree control's slices while it has work.
    static constexpr UINT_PTR kTreeWorkTimer = 1;

    // Controls and space.
    void UpdateControls();
    void RefreshSpace(bool selected, bool device);
    void UpdateListCount(CQuickList& list, const C_FileDataMgr& records);
    void ToggleLogPane();
    void AnchorControls(bool logPaneShown);

    // The book tree.
    void FillBookTree();
    void EmptyBookTree();
    void CheckSelectedItems();
    void UncheckAll();
    void SearchTree(const std::vector<std::wstring>& words);
    void UncheckBookItem(const std::wstring& serverName);
    // A click, a double click or Space on a box of the tree; true when handled.
    bool OnBookTreeNotify(const NMHDR& header, LRESULT& result);
    void ToggleTick(std::size_t item);
    void ShowTickChanges();
    void ContinueBookTree();

    // The lists.
    void OnGetCell(QuickListCell& cell);
    void OnListClick(const QuickListClick& click);

    // Buttons. Every press either does what its button says or logs why not.
    void OnSearch();
    void OnDownload();
    // The rest of a Download press once the replace question (if any) is
    // answered: the engine is asked, and the window follows what it says.
    void StartDownload();
    void OnCancelDownload();

    // The engine's reports.
    void OnWorkStatus(long code);
    void OnWorkEvent();
    // Adds the lines and shows the message window over the main window.
    void ShowInMessageWindow(const std::vector<std::wstring>& lines);
    // Lines already cleaned for showing, each ending in CR LF.
    void AppendLogLines(const std::wstring& lines);

    bool DownloadRunning() { return m_context.Certificate().downloadRunning.load() != 0; }
    bool QuestionOpen() const { return m_question != nullptr; }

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
    // The works replace their lists while the window shows them: the window
    // shows copies of its own, which only it changes.
    C_FileDataMgr m_serverListShown;
    C_FileDataMgr m_deviceListShown;
    // Counts the times the pen's lists and the selection were emptied, so a
    // question answered afterwards does not act on records that went.
    unsigned m_penListsEmptied = 0;
    // The replace question until it is answered.
    C_MessageDialog* m_question = nullptr;
    // The book tree's items and ticks, and the control that shows them.
    ::BookTree m_treeData;
    BookTreeControl m_treeControl;
    // Last, so it is destroyed first: the engine stops before the controls go.
    C_ToolContext m_context;
};
