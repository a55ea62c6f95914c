#pragma once
// The main window's book tree as data: an item per path component of the
// server list's books (folders shared by name ignoring case, siblings in
// order of first appearance), each with its tick, and the ticking rules
// that keep the selection list in step. A book's items are ticked exactly
// while its server name is in the selection, wherever the list names it
// (twice, or under two folders). Every rule takes time in proportion to
// the items it touches; the tree control only shows it.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tool/device/C_FileDataMgr.h"

class BookTree {
public:
    static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

    struct Item {
        std::wstring text;
        std::wstring lowerText;  // what a search looks in
        std::size_t parent = kNoItem;
        std::vector<std::size_t> children;
        C_FileData* record = nullptr;  // books only
        bool checked = false;
    };

    // Builds the items of the books' display paths, in list order; the last
    // item of a path carries its book (a later book with the same path takes
    // it over). Every item starts without a tick.
    void Build(C_FileDataMgr& books);
    void Clear();

    // Items in the order they were made: a parent before its children,
    // siblings in their order.
    std::size_t Count() const { return m_items.size(); }
    const Item& At(std::size_t item) const { return m_items[item]; }

    // The user ticks or unticks an item: it, then every item below it in
    // order, takes the tick, and each book is added to the selection once or
    // removed from it, with every item that carries it ticked or unticked.
    void Tick(std::size_t item, bool checked, C_FileDataMgr& selection);
    // Ticks every item whose lower-case text holds the lower-case word, with
    // everything below it, and adds their books to the selection; items
    // already ticked stay ticked.
    void TickMatches(const std::wstring& lowerWord, C_FileDataMgr& selection);
    void UncheckAll();
    // Ticks every item whose book's server name is in the selection.
    void CheckSelected(C_FileDataMgr& selection);
    // Unticks every item whose book has this server name (a book taken out
    // of the selection).
    void UncheckBook(const std::wstring& serverName);

    // The items whose tick changed since the last call, each once.
    std::vector<std::size_t> TakeChangedTicks();

private:
    struct ChildKey {
        std::size_t parent;  // kNoItem for the top level
        std::wstring lowerText;
        bool operator==(const ChildKey& other) const
        {
            return parent == other.parent && lowerText == other.lowerText;
        }
    };
    struct ChildKeyHash {
        std::size_t operator()(const ChildKey& key) const
        {
            return std::hash<std::wstring>()(key.lowerText) ^ (key.parent * 0x9E3779B97F4A7C15ull);
        }
    };

    static constexpr std::size_t kNoBook = static_cast<std::size_t>(-1);

    std::size_t ChildNamed(std::size_t parent, const std::wstring& text);
    void GroupBooks();
    // Ticks the item and everything below it; the books that leave the
    // selection are gathered in `leaving`. A book is handled once per pass.
    void TickSubtree(std::size_t item, bool checked, C_FileDataMgr& selection,
                     std::unordered_set<const C_FileData*>& leaving);
    void SetBookChecked(std::size_t book, bool checked);
    void SetChecked(std::size_t item, bool checked);
    static void Select(const C_FileData& book, C_FileDataMgr& selection);

    std::vector<Item> m_items;
    std::vector<std::size_t> m_roots;
    // By parent (the top level last): the child found last, which the next
    // book of a folder finds again by its exact text.
    std::vector<std::size_t> m_lastFound;
    // A child by its parent and lower-case text.
    std::unordered_map<ChildKey, std::size_t, ChildKeyHash> m_childByText;
    std::vector<std::size_t> m_walk;  // room for walking a subtree
    // A book is a server name: its items, and by item the book it carries.
    std::vector<std::vector<std::size_t>> m_bookItems;
    std::vector<std::size_t> m_bookOf;
    std::unordered_map<std::wstring, std::size_t> m_bookByKey;
    // By book: the pass that last handled it, so that a tick of many items
    // handles each book once.
    std::vector<unsigned> m_bookPass;
    unsigned m_pass = 0;
    std::vector<std::size_t> m_changed;
    std::vector<bool> m_changePending;
};
