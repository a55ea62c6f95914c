#pragma once
// Shows a BookTree in the window's tree control a slice of time at a time,
// so the window keeps answering while thousands of items go in or change
// their tick: the items are inserted in the tree's order, already ticked
// as the tree says and every folder open, and the ticks that change later
// follow. The tree control appears progressively; the BookTree is always
// complete and is what the window's rules read.
//
// Many ticks below one top folder are shown with that folder folded for
// the moment, out of sight (no drawing meanwhile, the view and the
// selected item kept): some tree controls (Wine's) lay out the whole tree
// again for each tick of a shown item, which makes thousands of ticks take
// minutes, while ticks of folded items cost next to nothing.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

#include "tool/ui/BookTree.h"

class BookTreeControl {
public:
    void Attach(HWND tree) { m_tree = tree; }

    // The control is to be emptied and to show the items of `tree`.
    void Restart(const BookTree& tree);
    // The control is to be emptied.
    void Clear();
    // The control is to show these items' ticks as the tree has them.
    void ShowTicks(const std::vector<std::size_t>& items);
    // Shows one item's tick at once (before the control flips it on a click).
    void ShowTickNow(const BookTree& tree, std::size_t item);

    bool Busy() const { return !m_leaving.empty() || m_nextInsert < m_insertCount || !m_pendingTicks.empty(); }
    // Does the work for about `budgetMs`, less when input or a message from
    // another thread waits; true while work remains.
    bool Work(const BookTree& tree, DWORD budgetMs);

    // The tree's item of a control item; BookTree::kNoItem for none.
    std::size_t ItemOf(HTREEITEM handle) const;

private:
    void Insert(const BookTree& tree, std::size_t item);
    void SetTick(std::size_t item, bool checked);
    // Shows the pending ticks of the top folder with the most of them, if
    // they are many, with that folder folded; false when none are many.
    bool ShowTicksFolded(const BookTree& tree);

    HWND m_tree = nullptr;
    // The top items of the tree shown before, each deleted with all below
    // it, in the order they were made (which some tree controls find
    // fastest), a slice at a time.
    std::deque<HTREEITEM> m_leaving;
    std::vector<HTREEITEM> m_handles;  // by tree item; null until inserted
    std::vector<std::size_t> m_topOf;  // by tree item: its top folder
    std::unordered_map<HTREEITEM, std::size_t> m_items;
    std::size_t m_insertCount = 0;
    std::size_t m_nextInsert = 0;
    std::vector<std::size_t> m_pendingTicks;
};
