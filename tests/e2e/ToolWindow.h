#pragma once
// The running tool's main window, driven from outside as a user would: type
// into the search box, press its buttons, read its log pane, its book tree and
// its lists, answer its questions, and deliver the platform's device-change
// notifications to it.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "shared/win/UniqueHandle.h"

class ToolWindow {
public:
    // Waits until the process shows its main window.
    ToolWindow(DWORD processId, DWORD timeoutMs);
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    bool IsFound() const { return m_window != nullptr; }
    HWND Handle() const { return m_window; }

    bool Type(int editId, const std::wstring& text) const;
    // Returns once the window has handled the click.
    bool Press(int buttonId) const;
    // Returns at once: for a click that opens a modal question.
    bool PressLater(int buttonId) const;
    bool IsEnabled(int controlId) const;
    std::wstring Text(int controlId) const;
    // Returns once the window has handled everything sent or posted before.
    void Sync() const;

    // The book tree's items, depth first, each with its folders ("a/b/c").
    std::vector<std::wstring> TreePaths() const;
    std::vector<std::wstring> CheckedTreePaths() const;
    int ListCount(int listId) const;
    std::vector<std::wstring> ListColumn(int listId, int column) const;

    // Where a cell of a list lies on the screen.
    RECT CellOnScreen(int listId, int row, int column) const;
    // The colour the screen shows at a point: what a user sees of a drawn cell.
    static COLORREF ScreenPixel(POINT point);

    // WM_DEVICECHANGE with a volume record for the drive letter.
    bool SendDeviceChange(WPARAM event, wchar_t letter) const;

    // A visible "消息" dialog of the tool (the replace question or the
    // message window); null when none shows.
    HWND MessageDialog() const;
    // Every visible "消息" dialog of the tool.
    std::vector<HWND> MessageDialogs() const;

private:
    struct TreeItem {
        std::wstring path;
        bool checked;
    };
    std::vector<TreeItem> TreeItems() const;
    void CollectTree(HWND tree, HTREEITEM first, const std::wstring& parent, std::vector<TreeItem>& items) const;
    std::wstring TreeItemText(HWND tree, HTREEITEM item) const;

    DWORD m_processId;
    HWND m_window = nullptr;
    UniqueKernelHandle m_process;
};
