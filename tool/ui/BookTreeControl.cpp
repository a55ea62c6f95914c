#include "tool/ui/BookTreeControl.h"

namespace {

constexpr std::size_t kItemsBetweenLooks = 16;
// Fewer ticks below one top folder are shown one by one.
constexpr std::size_t kTicksWorthFolding = 32;

ULONGLONG NowMs() { return ::GetTickCount64(); }

// A key or a mouse button ends a slice early. A message sent from another
// thread waits for the slice's end: a slice cut short for each would spend
// the time on laying out the tree instead of filling it.
bool SomethingWaits()
{
    return HIWORD(::GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0;
}

} // namespace

void BookTreeControl::Restart(const BookTree& tree)
{
    Clear();
    m_insertCount = tree.Count();
    m_handles.assign(m_insertCount, nullptr);
    m_items.reserve(m_insertCount);
    m_topOf.resize(m_insertCount);
    for (std::size_t item = 0; item < m_insertCount; ++item) {
        const std::size_t parent = tree.At(item).parent;
        m_topOf[item] = parent == BookTree::kNoItem ? item : m_topOf[parent];
    }
}

void BookTreeControl::Clear()
{
    for (std::size_t item = 0; item < m_handles.size(); ++item)
        if (m_handles[item] != nullptr && m_topOf[item] == item) m_leaving.push_back(m_handles[item]);
    m_handles.clear();
    m_topOf.clear();
    m_items.clear();
    m_insertCount = 0;
    m_nextInsert = 0;
    m_pendingTicks.clear();
}

void BookTreeControl::ShowTicks(const std::vector<std::size_t>& items)
{
    // Items not inserted yet go in with the tree's tick.
    for (std::size_t item : items)
        if (item < m_nextInsert) m_pendingTicks.push_back(item);
}

void BookTreeControl::ShowTickNow(const BookTree& tree, std::size_t item)
{
    if (item < m_nextInsert) SetTick(item, tree.At(item).checked);
}

bool BookTreeControl::Work(const BookTree& tree, DWORD budgetMs)
{
    const ULONGLONG end = NowMs() + budgetMs;
    if (!m_leaving.empty() || m_nextInsert < m_insertCount) {
        // The control lays out and paints once per slice, not once per item.
        ::SendMessageW(m_tree, WM_SETREDRAW, FALSE, 0);
        do {
            if (!m_leaving.empty()) {
                TreeView_DeleteItem(m_tree, m_leaving.front());
                m_leaving.pop_front();
            }
            for (std::size_t i = 0; i < kItemsBetweenLooks && m_leaving.empty() && m_nextInsert < m_insertCount; ++i)
                Insert(tree, m_nextInsert++);
        } while ((!m_leaving.empty() || m_nextInsert < m_insertCount) && NowMs() < end && !SomethingWaits());
        ::SendMessageW(m_tree, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_tree, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
    // At least one step per slice, however busy the queue.
    for (bool first = true; m_leaving.empty() && m_nextInsert == m_insertCount && !m_pendingTicks.empty() &&
                            (first || (NowMs() < end && !SomethingWaits()));
         first = false) {
        if (m_pendingTicks.size() >= kTicksWorthFolding && ShowTicksFolded(tree)) continue;
        const std::size_t item = m_pendingTicks.back();
        m_pendingTicks.pop_back();
        SetTick(item, tree.At(item).checked);
    }
    return Busy();
}

bool BookTreeControl::ShowTicksFolded(const BookTree& tree)
{
    std::unordered_map<std::size_t, std::size_t> perTop;
    std::size_t top = BookTree::kNoItem;
    for (std::size_t item : m_pendingTicks) {
        const std::size_t count = ++perTop[m_topOf[item]];
        if (top == BookTree::kNoItem || count > perTop[top]) top = m_topOf[item];
    }
    if (perTop[top] < kTicksWorthFolding) return false;

    HTREEITEM folder = m_handles[top];
    HTREEITEM firstShown = TreeView_GetFirstVisible(m_tree);
    HTREEITEM selected = TreeView_GetSelection(m_tree);
    const bool open = (TreeView_GetItemState(m_tree, folder, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    ::SendMessageW(m_tree, WM_SETREDRAW, FALSE, 0);
    if (open) TreeView_Expand(m_tree, folder, TVE_COLLAPSE);
    std::vector<std::size_t> others;
    for (std::size_t item : m_pendingTicks) {
        if (m_topOf[item] == top)
            SetTick(item, tree.At(item).checked);
        else
            others.push_back(item);
    }
    m_pendingTicks.swap(others);
    if (open) TreeView_Expand(m_tree, folder, TVE_EXPAND);
    if (selected != nullptr && TreeView_GetSelection(m_tree) != selected) TreeView_SelectItem(m_tree, selected);
    if (firstShown != nullptr) TreeView_SelectSetFirstVisible(m_tree, firstShown);
    ::SendMessageW(m_tree, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(m_tree, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    return true;
}

std::size_t BookTreeControl::ItemOf(HTREEITEM handle) const
{
    auto found = m_items.find(handle);
    return found == m_items.end() ? BookTree::kNoItem : found->second;
}

void BookTreeControl::Insert(const BookTree& tree, std::size_t item)
{
    const BookTree::Item& data = tree.At(item);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = data.parent == BookTree::kNoItem ? TVI_ROOT : m_handles[data.parent];
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<wchar_t*>(data.text.c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(data.record);
    // Every item with children shows them, as if expanded after each was added.
    insert.item.state = INDEXTOSTATEIMAGEMASK(data.checked ? 2 : 1) | (data.children.empty() ? 0 : TVIS_EXPANDED);
    insert.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
    HTREEITEM handle = TreeView_InsertItem(m_tree, &insert);
    m_handles[item] = handle;
    m_items.emplace(handle, item);
}

void BookTreeControl::SetTick(std::size_t item, bool checked)
{
    TreeView_SetCheckState(m_tree, m_handles[item], checked);
}
