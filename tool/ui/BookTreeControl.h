#pragma once
// Shows a BookTree in the window's tree control a slice of time at a time,
// so the window keeps answering while thousands of items go in or change
// their tick: the items are inserted in the tree's order, already ticked
// as the tree says and every folder open, and the ticks that change later
// follow, top folder by top folder. The tree control appears
// progressively; the BookTree is always complete and is what the window's
// rules read.
//
// Some tree controls (Wine's) go through every shown item for each tick of
// a shown item and for each fold or unfold, which would make thousands of
// ticks take minutes; a tick of an item out of sight (below a folded
// folder, or inserted while drawing is off) costs next to nothing. So the
// ticks below one top folder are shown one of three ways, whichever costs
// least: one by one when they are few, with the folder folded for the
// moment when the folder is large, and by replacing the folder's items
// with ticked ones when it is small. The view (first shown item and
// selected item) stays as it was.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

#include "tool/ui/BookTree.h"

class BookTreeControl {
public:
    // What the control was asked to do, in items gone through: a step for
    // each item inserted, deleted, read or ticked out of sight, and all the
    // shown items for each tick of a shown item and each fold or unfold.
    // The slices' own costs (drawing on again, the view put back) are
    // bounded by the slices' time and not counted.
    struct Effort {
        std::size_t itemSteps = 0;
        std::size_t wholeTreeSteps = 0;
    };

    void Attach(HWND tree) { m_tree = tree; }

    // The control is to be emptied and to show the items of `tree`.
    void Restart(const BookTree& tree);
    // The control is to be emptied.
    void Clear();
    // The control is to show these items' ticks as the tree has them.
    void ShowTicks(const std::vector<std::size_t>& items);
    // Shows one item's tick at once (before the control flips it on a click).
    void ShowTickNow(const BookTree& tree, std::size_t item);

    bool Busy() const { return !m_leaving.empty() || m_nextInsert < m_insertCount || !m_topsWithTicks.empty(); }
    // Does the work for about `budgetMs`, less when input waits; true
    // while work remains.
    bool Work(const BookTree& tree, DWORD budgetMs);

    // The tree's item of a control item; BookTree::kNoItem for none.
    std::size_t ItemOf(HTREEITEM handle) const;
    // The control item of a tree item; null until it is inserted.
    HTREEITEM HandleOf(std::size_t item) const;

    const Effort& Done() const { return m_effort; }

private:
    // The first shown and the selected item at a slice's start, put back
    // at its end.
    struct View {
        HTREEITEM firstShown = nullptr;
        HTREEITEM selected = nullptr;
    };

    void Insert(const BookTree& tree, std::size_t item, HTREEITEM after, bool expanded);
    void SetTick(std::size_t item, bool checked);
    bool Expanded(std::size_t item);
    bool Holds(std::size_t top, HTREEITEM handle) const;
    // Shows the waiting ticks below one top folder, or as many as the
    // slice's time allows.
    void ShowTicksOfTop(const BookTree& tree, std::size_t top, const View& view, ULONGLONG end);
    void ReplaceTop(const BookTree& tree, std::size_t top);

    HWND m_tree = nullptr;
    // The top items of the tree shown before, each deleted with all below
    // it, in the order they were made (which some tree controls find
    // fastest), a slice at a time.
    std::deque<HTREEITEM> m_leaving;
    std::vector<HTREEITEM> m_handles;     // by tree item; null until inserted
    std::vector<std::size_t> m_topOf;     // by tree item: its top folder
    std::vector<std::size_t> m_topBefore;  // by top item: the top item before it
    std::vector<std::size_t> m_size;      // by top item: its items, itself included
    std::unordered_map<HTREEITEM, std::size_t> m_items;
    std::size_t m_insertCount = 0;
    std::size_t m_nextInsert = 0;
    // Items whose ticks wait to be shown, each once, by top folder; the top
    // folders in the order their first tick came.
    std::vector<bool> m_waiting;  // by tree item
    std::unordered_map<std::size_t, std::vector<std::size_t>> m_ticksByTop;
    std::deque<std::size_t> m_topsWithTicks;
    std::vector<std::size_t> m_walk;  // room for walking a subtree
    Effort m_effort;
};
