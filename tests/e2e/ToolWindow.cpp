/*
 * Drives and reads the tool's main window from another process through window messages. Controls
 * are found by their ids; clicks and text go through messages that the system carries across,
 * while tree and list records need a RemoteBuffer in the tool's memory, filled before the message
 * and read back after it. Most messages pass through SendTo, whose time limit keeps a hung tool
 * from blocking the test. Message boxes are separate top-level windows and are found by process,
 * class and caption.
 */
#include "ToolWindow.h"

#include <dbt.h>

#include "MessageBoxes.h"
#include "tool/ui/resource.h"

namespace {

constexpr wchar_t kMainCaption[] = L"DownloadTool";
constexpr wchar_t kMessageCaption[] = L"消息";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr DWORD kSendTimeoutMs = 10000;
// Counted in characters, terminator included.
constexpr int kTextCapacity = 1024;

// Memory inside the tool's process: list and tree views read and write their
// item records through pointers of their own process.
class RemoteBuffer {
public:
    // The process handle is borrowed and must outlive the buffer. It needs the right to operate on
    // the process's memory, or the allocation fails and IsValid is false.
    RemoteBuffer(HANDLE process, size_t size)
        : m_process(process),
          m_address(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
    }
    ~RemoteBuffer()
    {
        // MEM_RELEASE demands a size of 0 and frees the whole block.
        if (m_address != nullptr) ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    // A copy would free the same remote block twice.
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool IsValid() const { return m_address != nullptr; }
    // The address at offset, as the other process sees it.
    char* At(size_t offset) const { return static_cast<char*>(m_address) + offset; }
    bool Write(size_t offset, const void* data, size_t size) const
    {
        return ::WriteProcessMemory(m_process, At(offset), data, size, nullptr) != FALSE;
    }
    bool Read(size_t offset, void* data, size_t size) const
    {
        return ::ReadProcessMemory(m_process, At(offset), data, size, nullptr) != FALSE;
    }

private:
    HANDLE m_process;
    void* m_address;
};

std::wstring ClassOf(HWND window)
{
    // Zeroed, so a failed call yields an empty name.
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

// The tree inside the composite book tree control.
HWND TreeOf(HWND control)
{
    return ClassOf(control) == WC_TREEVIEWW ? control : ::FindWindowExW(control, nullptr, WC_TREEVIEWW, nullptr);
}

// A failed or timed-out message gives 0, just like a real answer of 0. Callers therefore read 0 as
// failure, as no item or as nothing there; where the difference matters, the message has to be
// sent directly, as Press does.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) return 0;
    return static_cast<LRESULT>(result);
}

// The screen's device context, released on every path.
class ScreenDC {
public:
    ScreenDC() : m_dc(::GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (m_dc != nullptr) ::ReleaseDC(nullptr, m_dc);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// Carries the process to look for into the enumeration callback and the matches back out.
struct DialogSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK FindMessageDialogs(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId && ::IsWindowVisible(window) && ClassOf(window) == kDialogClass &&
        WindowText(window) == kMessageCaption)
        search->found.push_back(window);
    // TRUE keeps the enumeration going, so all matching dialogs are gathered and not just the
    // first.
    return TRUE;
}

} // namespace

// The three access rights are what RemoteBuffer needs to allocate, read and write in the tool's
// process.
ToolWindow::ToolWindow(DWORD processId, DWORD timeoutMs)
    : m_processId(processId),
      m_window(WaitForWindow(processId, kMainCaption, timeoutMs, kDialogClass)),
      m_process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId))
{
}

bool ToolWindow::Type(int editId, const std::wstring& text) const
{
    HWND edit = ::GetDlgItem(m_window, editId);
    // The system copies the text of WM_SETTEXT between processes, so a local pointer works here
    // without a RemoteBuffer.
    return edit != nullptr && SendTo(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

bool ToolWindow::Press(int buttonId) const
{
    HWND button = ::GetDlgItem(m_window, buttonId);
    if (button == nullptr) return false;
    DWORD_PTR result = 0;
    // Waits until the click has been handled, so a handler that opens a modal box would hold this
    // call up to the time limit; PressLater is for those. The return value tells whether the
    // message got through, since the result of BM_CLICK says nothing.
    return ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

bool ToolWindow::PressLater(int buttonId) const
{
    HWND button = ::GetDlgItem(m_window, buttonId);
    // Posted, so true means that the click was queued, not that it has been handled.
    return button != nullptr && ::PostMessageW(button, BM_CLICK, 0, 0) != FALSE;
}

bool ToolWindow::IsEnabled(int controlId) const
{
    HWND control = ::GetDlgItem(m_window, controlId);
    return control != nullptr && ::IsWindowEnabled(control);
}

std::wstring ToolWindow::Text(int controlId) const
{
    HWND control = ::GetDlgItem(m_window, controlId);
    return control != nullptr ? WindowText(control) : std::wstring();
}

void ToolWindow::Sync() const
{
    // WM_NULL does nothing, but it is answered only when the window's thread gets round to
    // handling messages. If that takes longer than the time limit, the call returns all the same.
    SendTo(m_window, WM_NULL, 0, 0);
}

std::vector<ToolWindow::TreeItem> ToolWindow::TreeItems() const
{
    std::vector<TreeItem> items;
    HWND tree = TreeOf(::GetDlgItem(m_window, IDC_BOOK_TREE));
    if (tree == nullptr) return items;
    const auto root = reinterpret_cast<HTREEITEM>(SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    CollectTree(tree, root, L"", items);
    return items;
}

// Walks the siblings from first on and goes down into the children of each before the next one, so
// a parent stands ahead of its descendants. Item A with child B gives "A" and then "A/B". A null
// first, as for an item without children, ends the descent.
void ToolWindow::CollectTree(HWND tree, HTREEITEM first, const std::wstring& parent,
                             std::vector<TreeItem>& items) const
{
    for (HTREEITEM item = first; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(SendTo(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        const std::wstring path = parent.empty() ? TreeItemText(tree, item) : parent + L"/" + TreeItemText(tree, item);
        const auto state =
            static_cast<UINT>(SendTo(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
        // The check box is the item's state image, held in bits 12 to 15: index 1 (0x1000) is an
        // empty box, index 2 (0x2000) a ticked one.
        items.push_back({path, (state & TVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2)});
        const auto child =
            reinterpret_cast<HTREEITEM>(SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        CollectTree(tree, child, path, items);
    }
}

std::wstring ToolWindow::TreeItemText(HWND tree, HTREEITEM item) const
{
    // The record lies at offset 0 and the text right behind it. The record is laid out by this
    // process, so the tool must use the same pointer size.
    RemoteBuffer remote(m_process.get(), sizeof(TVITEMW) + kTextCapacity * sizeof(wchar_t));
    if (!remote.IsValid()) return {};
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    // The control follows this pointer in its own process, so it has to be the remote address, not
    // that of the local array.
    request.pszText = reinterpret_cast<wchar_t*>(remote.At(sizeof request));
    request.cchTextMax = kTextCapacity;
    wchar_t text[kTextCapacity] = {};
    // The zeroed text is written as well, so the remote area holds no leftovers if the control
    // stores less than expected. Any step that fails gives an empty text, which then also stands
    // in the item's path.
    if (!remote.Write(0, &request, sizeof request) || !remote.Write(sizeof request, text, sizeof text) ||
        SendTo(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0))) == 0 ||
        !remote.Read(sizeof request, text, sizeof text))
        return {};
    // Guarantees an end even if the control filled the whole buffer.
    text[kTextCapacity - 1] = L'\0';
    return text;
}

std::vector<std::wstring> ToolWindow::TreePaths() const
{
    std::vector<std::wstring> paths;
    for (const TreeItem& item : TreeItems()) paths.push_back(item.path);
    return paths;
}

std::vector<std::wstring> ToolWindow::CheckedTreePaths() const
{
    std::vector<std::wstring> paths;
    // Keeps the tree's own order from top to bottom, as TreePaths does.
    for (const TreeItem& item : TreeItems())
        if (item.checked) paths.push_back(item.path);
    return paths;
}

int ToolWindow::ListCount(int listId) const
{
    HWND list = ::GetDlgItem(m_window, listId);
    // -1 tells a missing list from an empty one.
    return list != nullptr ? static_cast<int>(SendTo(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

std::vector<std::wstring> ToolWindow::ListColumn(int listId, int column) const
{
    std::vector<std::wstring> texts;
    HWND list = ::GetDlgItem(m_window, listId);
    // One remote buffer serves all the rows.
    RemoteBuffer remote(m_process.get(), sizeof(LVITEMW) + kTextCapacity * sizeof(wchar_t));
    if (list == nullptr || !remote.IsValid()) return texts;
    const int count = ListCount(listId);
    for (int row = 0; row < count; ++row) {
        // Built and written anew for each row, because the control may change the record while
        // answering.
        LVITEMW request{};
        request.iSubItem = column;
        request.pszText = reinterpret_cast<wchar_t*>(remote.At(sizeof request));
        request.cchTextMax = kTextCapacity;
        wchar_t text[kTextCapacity] = {};
        // A failed write or read ends the loop, so the result can be shorter than the list;
        // callers that need all rows can compare it with ListCount.
        if (!remote.Write(0, &request, sizeof request)) break;
        const auto length = static_cast<size_t>(
            SendTo(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.At(0))));
        if (!remote.Read(sizeof request, text, sizeof text)) break;
        // The answer is the text's length in characters. It is capped at 1023, so a wrong answer
        // cannot make the copy run past the array.
        texts.emplace_back(text, length < kTextCapacity ? length : kTextCapacity - 1);
    }
    return texts;
}

RECT ToolWindow::CellOnScreen(int listId, int row, int column) const
{
    RECT cell{};
    HWND list = ::GetDlgItem(m_window, listId);
    RemoteBuffer remote(m_process.get(), sizeof cell);
    // The message takes its input in the rectangle it fills: top holds the column and left the
    // part of the cell wanted. The answer is in the list's client coordinates, and its two corners
    // are then mapped to the screen as two points.
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    if (list == nullptr || !remote.IsValid() || !remote.Write(0, &cell, sizeof cell) ||
        SendTo(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.At(0))) == 0 ||
        !remote.Read(0, &cell, sizeof cell))
        return RECT{};
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    return cell;
}

COLORREF ToolWindow::ScreenPixel(POINT point)
{
    ScreenDC screen;
    // CLR_INVALID also comes from GetPixel itself when the point lies outside the screen.
    return screen.get() != nullptr ? ::GetPixel(screen.get(), point.x, point.y) : CLR_INVALID;
}

bool ToolWindow::SendDeviceChange(WPARAM event, wchar_t letter) const
{
    // Sent, not posted: only a sent notification carries its volume record
    // into the other process.
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // One bit for each letter counted from A, so E sets bit 4, which is 16. The letter must be a
    // capital from A to Z.
    volume.dbcv_unitmask = 1u << (letter - L'A');
    // The record lives on this stack frame, which is still there while the message is being
    // handled. A reply other than TRUE, or a timeout, gives false.
    return SendTo(m_window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume)) == TRUE;
}

HWND ToolWindow::MessageDialog() const
{
    const std::vector<HWND> dialogs = MessageDialogs();
    // Windows are enumerated from the top of the Z order down, so the front entry is the uppermost
    // message box.
    return dialogs.empty() ? nullptr : dialogs.front();
}

std::vector<HWND> ToolWindow::MessageDialogs() const
{
    // Searched afresh on each call, so the handles show the boxes open at that moment and may be
    // stale soon after.
    DialogSearch search{m_processId, {}};
    ::EnumWindows(FindMessageDialogs, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
