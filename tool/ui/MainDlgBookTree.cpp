// The main window's book tree: built from the server list, ticked by the
// user or by a search, and kept in step with the selection list. The rules
// run on the BookTree at once; the tree control follows a slice at a time.
#include "C_ToolMainUIDlg.h"

#include "tool/ui/SearchWords.h"

namespace {
// One slice of tree control work, short enough for the window to answer
// at once in between.
constexpr DWORD kTreeSliceMs = 25;
}  // namespace

void C_ToolMainUIDlg::FillBookTree()
{
    m_treeData.Build(m_serverListShown);
    m_treeControl.Restart(m_treeData);
    // The first slice at once: the tree starts to show with the status.
    ContinueBookTree();
}

void C_ToolMainUIDlg::EmptyBookTree()
{
    m_treeData.Clear();
    m_treeControl.Clear();
    ContinueBookTree();
}

// The boxes follow in slices from the next timer on; never within a click's
// notification, whose box the control flips afterwards.
void C_ToolMainUIDlg::ShowTickChanges()
{
    m_treeControl.ShowTicks(m_treeData.TakeChangedTicks());
    if (m_treeControl.Busy()) ::SetTimer(Handle(), kTreeWorkTimer, USER_TIMER_MINIMUM, nullptr);
}

void C_ToolMainUIDlg::ContinueBookTree()
{
    if (m_treeControl.Work(m_treeData, kTreeSliceMs))
        ::SetTimer(Handle(), kTreeWorkTimer, USER_TIMER_MINIMUM, nullptr);
    else
        ::KillTimer(Handle(), kTreeWorkTimer);
}

void C_ToolMainUIDlg::CheckSelectedItems()
{
    m_treeData.CheckSelected(m_context.Store().selectionList);
    ShowTickChanges();
}

void C_ToolMainUIDlg::UncheckAll()
{
    m_treeData.UncheckAll();
    ShowTickChanges();
}

void C_ToolMainUIDlg::SearchTree(const std::vector<std::wstring>& words)
{
    for (const std::wstring& word : words) m_treeData.TickMatches(LowerCase(word), m_context.Store().selectionList);
    ShowTickChanges();
}

void C_ToolMainUIDlg::UncheckBookItem(const std::wstring& serverName)
{
    m_treeData.UncheckBook(serverName);
    ShowTickChanges();
}

// The tree control flips a box on its own three ways, each after telling
// the window: a click on the box (NM_CLICK), the second click of a double
// click on it (NM_DBLCLK only, no second NM_CLICK) and Space on the
// selected item (TVN_KEYDOWN). Each is a tick of that item, or the boxes
// and the selection would part.
bool C_ToolMainUIDlg::OnBookTreeNotify(const NMHDR& header, LRESULT& result)
{
    HWND tree = m_bookTree.Tree();
    HTREEITEM handle = nullptr;
    if (header.code == static_cast<UINT>(NM_CLICK) || header.code == static_cast<UINT>(NM_DBLCLK)) {
        TVHITTESTINFO hit = {};
        ::GetCursorPos(&hit.pt);
        ::ScreenToClient(tree, &hit.pt);
        handle = TreeView_HitTest(tree, &hit);
        if ((hit.flags & TVHT_ONITEMSTATEICON) == 0) handle = nullptr;
    } else if (header.code == static_cast<UINT>(TVN_KEYDOWN)) {
        if (reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE) handle = TreeView_GetSelection(tree);
    }
    const std::size_t item = handle == nullptr ? BookTree::kNoItem : m_treeControl.ItemOf(handle);
    if (item == BookTree::kNoItem) return false;
    ToggleTick(item);
    // Zero: the control goes on and flips the box.
    result = 0;
    return true;
}

void C_ToolMainUIDlg::ToggleTick(std::size_t item)
{
    // The control flips the box itself after this notification: it must
    // flip what the tree holds, even while a change waits to be shown.
    m_treeControl.ShowTickNow(m_treeData, item);
    const bool checked = !m_treeData.At(item).checked;
    m_treeData.Tick(item, checked, m_context.Store().selectionList);
    ShowTickChanges();
    UpdateListCount(m_selectionList, m_context.Store().selectionList);
    UpdateControls();
}
