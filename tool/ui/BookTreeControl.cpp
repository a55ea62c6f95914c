#include "tool/ui/BookTreeControl.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kItemsBetweenLooks = 16;

// What showing ticks costs some tree controls (Wine's), in thirtieths of a
// pass over every shown item, measured with 22,000 items shown and
// drawing off: a tick of a shown item is such a pass (0.25 to 0.7 ms), a
// fold and an unfold of a top folder about seven (1.4 to 5.8 ms), a tick
// below a folded folder a thirtieth (a look-up of the item among all,
// 15 µs), and replacing an item about a tenth (11 to 50 µs). Each of these
// grows with the items in the control, so their ratios hold for any tree.
constexpr std::size_t kShownTickCost = 30;
constexpr std::size_t kFoldCost = 210;
constexpr std::size_t kFoldedTickCost = 1;
constexpr std::size_t kReplaceCost = 3;

ULONGLONG NowMs() { return ::GetTickCount64(); }

// A key or a mouse button ends a slice early. A message sent from another
// thread waits for the slice's end: a slice cut short for each would spend
// the time on laying out the tree instead of filling it.
bool SomethingWaits()
{
    return HIWORD(::GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0;
}

// Drawing off for a slice: the tree lays itself out once, at the end. Its
// frame (the column tree) is marked hidden meanwhile, so that nothing of
// the tree, its scroll bars included, is drawn for each step either; the
// frame and all in it are drawn once when the slice ends.
class QuietSlice {
public:
    explicit QuietSlice(HWND tree) : m_tree(tree), m_frame(::GetParent(tree))
    {
        ::SendMessageW(m_frame, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(m_tree, WM_SETREDRAW, FALSE, 0);
    }
    ~QuietSlice()
    {
        LayOut();
        ::SendMessageW(m_frame, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_frame, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    QuietSlice(const QuietSlice&) = delete;
    QuietSlice& operator=(const QuietSlice&) = delete;

    // The tree lays out what the slice changed (before the view is put back).
    void LayOut()
    {
        if (m_laidOut) return;
        ::SendMessageW(m_tree, WM_SETREDRAW, TRUE, 0);
        m_laidOut = true;
    }

private:
    HWND m_tree;
    HWND m_frame;
    bool m_laidOut = false;
};

} // namespace

void BookTreeControl::Restart(const BookTree& tree)
{
    Clear();
    m_insertCount = tree.Count();
    m_handles.assign(m_insertCount, nullptr);
    m_items.reserve(m_insertCount);
    m_topOf.resize(m_insertCount);
    m_topBefore.assign(m_insertCount, BookTree::kNoItem);
    m_size.assign(m_insertCount, 0);
    m_waiting.assign(m_insertCount, false);
    // Items come parent first, and top items in their order.
    std::size_t lastTop = BookTree::kNoItem;
    for (std::size_t item = 0; item < m_insertCount; ++item) {
        const std::size_t parent = tree.At(item).parent;
        if (parent == BookTree::kNoItem) {
            m_topOf[item] = item;
            m_topBefore[item] = lastTop;
            lastTop = item;
        } else {
            m_topOf[item] = m_topOf[parent];
        }
        ++m_size[m_topOf[item]];
    }
}

void BookTreeControl::Clear()
{
    for (std::size_t item = 0; item < m_handles.size(); ++item)
        if (m_handles[item] != nullptr && m_topOf[item] == item) m_leaving.push_back(m_handles[item]);
    m_handles.clear();
    m_topOf.clear();
    m_topBefore.clear();
    m_size.clear();
    m_waiting.clear();
    m_items.clear();
    m_insertCount = 0;
    m_nextInsert = 0;
    m_ticksByTop.clear();
    m_topsWithTicks.clear();
}

void BookTreeControl::ShowTicks(const std::vector<std::size_t>& items)
{
    // Items not inserted yet go in with the tree's tick.
    for (std::size_t item : items) {
        if (item >= m_nextInsert || m_waiting[item]) continue;
        m_waiting[item] = true;
        std::vector<std::size_t>& waiting = m_ticksByTop[m_topOf[item]];
        if (waiting.empty()) m_topsWithTicks.push_back(m_topOf[item]);
        waiting.push_back(item);
    }
}

void BookTreeControl::ShowTickNow(const BookTree& tree, std::size_t item)
{
    if (item < m_nextInsert) SetTick(item, tree.At(item).checked);
}

bool BookTreeControl::Work(const BookTree& tree, DWORD budgetMs)
{
    const ULONGLONG end = NowMs() + budgetMs;
    if (!m_leaving.empty() || m_nextInsert < m_insertCount) {
        // The control lays out and draws once per slice, not once per item.
        QuietSlice quiet(m_tree);
        do {
            if (!m_leaving.empty()) {
                TreeView_DeleteItem(m_tree, m_leaving.front());
                m_leaving.pop_front();
                ++m_effort.itemSteps;
            }
            for (std::size_t i = 0; i < kItemsBetweenLooks && m_leaving.empty() && m_nextInsert < m_insertCount; ++i) {
                // Every item with children shows them, as if expanded after each was added.
                const std::size_t item = m_nextInsert++;
                Insert(tree, item, TVI_LAST, !tree.At(item).children.empty());
            }
        } while ((!m_leaving.empty() || m_nextInsert < m_insertCount) && NowMs() < end && !SomethingWaits());
    }
    if (m_leaving.empty() && m_nextInsert == m_insertCount && !m_topsWithTicks.empty()) {
        const View view{TreeView_GetFirstVisible(m_tree), TreeView_GetSelection(m_tree)};
        QuietSlice quiet(m_tree);
        // At least one top folder per slice, however busy the queue.
        do {
            const std::size_t top = m_topsWithTicks.front();
            m_topsWithTicks.pop_front();
            ShowTicksOfTop(tree, top, view, end);
        } while (!m_topsWithTicks.empty() && NowMs() < end && !SomethingWaits());
        quiet.LayOut();
        // A fold, or a first top folder replaced, moves the view; it goes back.
        if (view.selected != nullptr && TreeView_GetSelection(m_tree) != view.selected)
            TreeView_SelectItem(m_tree, view.selected);
        if (view.firstShown != nullptr && TreeView_GetFirstVisible(m_tree) != view.firstShown)
            TreeView_SelectSetFirstVisible(m_tree, view.firstShown);
    }
    return Busy();
}

// The ticks are shown one by one, with the top folder folded for the
// moment (its own tick stays in sight), or by replacing the top folder's
// items, whichever costs least; the items that hold the view are never
// replaced. Ticks one by one or folded stop at the slice's end, and the
// rest waits for the next slice.
void BookTreeControl::ShowTicksOfTop(const BookTree& tree, std::size_t top, const View& view, ULONGLONG end)
{
    std::vector<std::size_t>& items = m_ticksByTop[top];
    const std::size_t shown = m_nextInsert;
    const bool hasChildren = !tree.At(top).children.empty();
    const bool open = hasChildren && Expanded(top);
    const bool topTicked = m_waiting[top];
    const std::size_t inSight = open ? items.size() : (topTicked ? 1 : 0);
    const std::size_t oneByOne = inSight * kShownTickCost + (items.size() - inSight) * kFoldedTickCost;
    const std::size_t folded =
        open ? kFoldCost + (topTicked ? kShownTickCost : 0) + items.size() * kFoldedTickCost : SIZE_MAX;
    const std::size_t replaced =
        Holds(top, view.firstShown) || Holds(top, view.selected) ? SIZE_MAX : m_size[top] * kReplaceCost;
    if (replaced < oneByOne && replaced < folded) {
        for (std::size_t item : items) m_waiting[item] = false;
        m_ticksByTop.erase(top);
        ReplaceTop(tree, top);
        return;
    }
    const bool fold = folded < oneByOne;
    HTREEITEM folder = m_handles[top];
    if (fold) TreeView_Expand(m_tree, folder, TVE_COLLAPSE);
    const std::size_t before = items.size();
    do {
        for (std::size_t i = 0; i < kItemsBetweenLooks && !items.empty(); ++i) {
            const std::size_t item = items.back();
            items.pop_back();
            m_waiting[item] = false;
            SetTick(item, tree.At(item).checked);
        }
    } while (!items.empty() && NowMs() < end);
    if (fold) TreeView_Expand(m_tree, folder, TVE_EXPAND);
    // A fold and an unfold, and each tick in sight, go through the shown items.
    const std::size_t ticked = before - items.size();
    m_effort.itemSteps += ticked;
    m_effort.wholeTreeSteps += (fold ? 2 + (topTicked ? 1 : 0) : (open ? ticked : (topTicked ? 1 : 0))) * shown;
    if (items.empty())
        m_ticksByTop.erase(top);
    else
        m_topsWithTicks.push_front(top);
}

// The top folder and everything below it go out and in again, with the
// tree's ticks and each folder open or folded as it was.
void BookTreeControl::ReplaceTop(const BookTree& tree, std::size_t top)
{
    std::vector<std::size_t> order;
    order.reserve(m_size[top]);
    m_walk.assign(1, top);
    while (!m_walk.empty()) {
        const std::size_t item = m_walk.back();
        m_walk.pop_back();
        order.push_back(item);
        const std::vector<std::size_t>& children = tree.At(item).children;
        m_walk.insert(m_walk.end(), children.rbegin(), children.rend());
    }
    std::vector<bool> expanded(order.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (!tree.At(order[i]).children.empty()) expanded[i] = Expanded(order[i]);

    const std::size_t before = m_topBefore[top];
    HTREEITEM after = before == BookTree::kNoItem ? TVI_FIRST : m_handles[before];
    TreeView_DeleteItem(m_tree, m_handles[top]);
    for (std::size_t item : order) m_items.erase(m_handles[item]);
    for (std::size_t i = 0; i < order.size(); ++i) Insert(tree, order[i], i == 0 ? after : TVI_LAST, expanded[i]);
    m_effort.itemSteps += order.size();
}

bool BookTreeControl::Expanded(std::size_t item)
{
    ++m_effort.itemSteps;
    return (TreeView_GetItemState(m_tree, m_handles[item], TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool BookTreeControl::Holds(std::size_t top, HTREEITEM handle) const
{
    const std::size_t item = ItemOf(handle);
    return item != BookTree::kNoItem && m_topOf[item] == top;
}

HTREEITEM BookTreeControl::HandleOf(std::size_t item) const
{
    return item < m_nextInsert ? m_handles[item] : nullptr;
}

std::size_t BookTreeControl::ItemOf(HTREEITEM handle) const
{
    auto found = m_items.find(handle);
    return found == m_items.end() ? BookTree::kNoItem : found->second;
}

void BookTreeControl::Insert(const BookTree& tree, std::size_t item, HTREEITEM after, bool expanded)
{
    const BookTree::Item& data = tree.At(item);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = data.parent == BookTree::kNoItem ? TVI_ROOT : m_handles[data.parent];
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<wchar_t*>(data.text.c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(data.record);
    insert.item.state = INDEXTOSTATEIMAGEMASK(data.checked ? 2 : 1) | (expanded ? TVIS_EXPANDED : 0);
    insert.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
    HTREEITEM handle = TreeView_InsertItem(m_tree, &insert);
    m_handles[item] = handle;
    m_items.emplace(handle, item);
    ++m_effort.itemSteps;
}

void BookTreeControl::SetTick(std::size_t item, bool checked)
{
    TreeView_SetCheckState(m_tree, m_handles[item], checked);
}
