#include "tool/ui/BookTree.h"

#include <windows.h>

#include <unordered_set>

#include "tool/ui/SearchWords.h"

void BookTree::Build(C_FileDataMgr& books)
{
    Clear();
    m_lastFound.assign(1, kNoItem);
    std::wstring component;
    for (std::size_t i = 0; i < books.Count(); ++i) {
        C_FileData& book = books.At(i);
        const std::wstring& path = book.DisplayPath();
        std::size_t item = kNoItem;
        for (std::size_t start = 0; start < path.size();) {
            std::size_t end = path.find(L'/', start);
            if (end == std::wstring::npos) end = path.size();
            if (end > start) {
                component.assign(path, start, end - start);
                item = ChildNamed(item, component);
            }
            start = end + 1;
        }
        if (item == kNoItem) continue;  // a path without any name
        m_items[item].record = &book;
    }
    GroupBooks();
    m_changePending.assign(m_items.size(), false);
}

// The items of each server name, the way the selection list tells names apart.
void BookTree::GroupBooks()
{
    m_bookOf.assign(m_items.size(), kNoBook);
    for (std::size_t item = 0; item < m_items.size(); ++item) {
        const C_FileData* record = m_items[item].record;
        if (record == nullptr) continue;
        auto added = m_bookByKey.emplace(C_FileDataMgr::ServerNameKey(record->ServerName()), m_bookItems.size());
        if (added.second) m_bookItems.emplace_back();
        m_bookOf[item] = added.first->second;
        m_bookItems[added.first->second].push_back(item);
    }
    m_bookPass.assign(m_bookItems.size(), 0);
}

void BookTree::Clear()
{
    m_items.clear();
    m_roots.clear();
    m_lastFound.clear();
    m_childByText.clear();
    m_bookItems.clear();
    m_bookOf.clear();
    m_bookByKey.clear();
    m_bookPass.clear();
    m_changed.clear();
    m_changePending.clear();
}

// The first child whose text equals this one ignoring case (as lstrcmpiW
// compares), or a new last child. Siblings never equal each other, so the
// child of the same lower-case text is the match; should the comparison
// disagree with lower case, the children are compared one by one.
std::size_t BookTree::ChildNamed(std::size_t parent, const std::wstring& text)
{
    // The list holds a folder's books together: mostly the child found last.
    std::size_t& last = m_lastFound[parent == kNoItem ? 0 : parent + 1];
    if (last != kNoItem && m_items[last].text == text) return last;
    ChildKey key{parent, LowerCase(text)};
    auto found = m_childByText.find(key);
    if (found != m_childByText.end()) {
        const std::wstring& childText = m_items[found->second].text;
        if (childText == text || ::lstrcmpiW(childText.c_str(), text.c_str()) == 0) return last = found->second;
    }
    const std::vector<std::size_t>& siblings = parent == kNoItem ? m_roots : m_items[parent].children;
    if (found != m_childByText.end()) {
        for (std::size_t sibling : siblings)
            if (::lstrcmpiW(m_items[sibling].text.c_str(), text.c_str()) == 0) return last = sibling;
    }
    const std::size_t child = m_items.size();
    Item added;
    added.text = text;
    added.lowerText = key.lowerText;
    added.parent = parent;
    m_items.push_back(std::move(added));
    (parent == kNoItem ? m_roots : m_items[parent].children).push_back(child);
    m_childByText.emplace(std::move(key), child);
    m_lastFound.push_back(kNoItem);
    m_lastFound[parent == kNoItem ? 0 : parent + 1] = child;
    return child;
}

void BookTree::Tick(std::size_t item, bool checked, C_FileDataMgr& selection)
{
    // Books leave the selection in one pass: one at a time, thousands take
    // time in proportion to their square.
    std::unordered_set<const C_FileData*> leaving;
    ++m_pass;
    TickSubtree(item, checked, selection, leaving);
    selection.RemoveAll(leaving);
}

void BookTree::TickSubtree(std::size_t item, bool checked, C_FileDataMgr& selection,
                           std::unordered_set<const C_FileData*>& leaving)
{
    // Depth first in order: the item, then each child with all below it.
    m_walk.assign(1, item);
    while (!m_walk.empty()) {
        const std::size_t each = m_walk.back();
        m_walk.pop_back();
        const std::vector<std::size_t>& children = m_items[each].children;
        m_walk.insert(m_walk.end(), children.rbegin(), children.rend());
        SetChecked(each, checked);
        const std::size_t book = m_bookOf[each];
        if (book == kNoBook || m_bookPass[book] == m_pass) continue;
        m_bookPass[book] = m_pass;
        const C_FileData& record = *m_items[each].record;
        if (checked) {
            Select(record, selection);
        } else if (C_FileData* selected = selection.FindByServerName(record.ServerName())) {
            leaving.insert(selected);
        }
        SetBookChecked(book, checked);
    }
}

void BookTree::TickMatches(const std::wstring& lowerWord, C_FileDataMgr& selection)
{
    std::unordered_set<const C_FileData*> leaving;  // stays empty: nothing is unticked
    ++m_pass;
    std::vector<std::size_t> pending(m_roots.rbegin(), m_roots.rend());
    while (!pending.empty()) {
        const std::size_t item = pending.back();
        pending.pop_back();
        const Item& here = m_items[item];
        if (here.lowerText.find(lowerWord) != std::wstring::npos) {
            // Everything below is ticked and selected now: searching it
            // would find nothing more to do.
            TickSubtree(item, true, selection, leaving);
            continue;
        }
        pending.insert(pending.end(), here.children.rbegin(), here.children.rend());
    }
}

void BookTree::UncheckAll()
{
    for (std::size_t item = 0; item < m_items.size(); ++item) SetChecked(item, false);
}

void BookTree::CheckSelected(C_FileDataMgr& selection)
{
    for (std::size_t book = 0; book < m_bookItems.size(); ++book) {
        const C_FileData& record = *m_items[m_bookItems[book].front()].record;
        if (selection.FindByServerName(record.ServerName()) != nullptr) SetBookChecked(book, true);
    }
}

void BookTree::UncheckBook(const std::wstring& serverName)
{
    auto book = m_bookByKey.find(C_FileDataMgr::ServerNameKey(serverName));
    if (book != m_bookByKey.end()) SetBookChecked(book->second, false);
}

void BookTree::SetBookChecked(std::size_t book, bool checked)
{
    for (std::size_t item : m_bookItems[book]) SetChecked(item, checked);
}

std::vector<std::size_t> BookTree::TakeChangedTicks()
{
    std::vector<std::size_t> changed;
    changed.swap(m_changed);
    for (std::size_t item : changed) m_changePending[item] = false;
    return changed;
}

void BookTree::SetChecked(std::size_t item, bool checked)
{
    if (m_items[item].checked == checked) return;
    m_items[item].checked = checked;
    if (m_changePending[item]) return;
    m_changePending[item] = true;
    m_changed.push_back(item);
}

void BookTree::Select(const C_FileData& book, C_FileDataMgr& selection)
{
    if (selection.FindByServerName(book.ServerName()) != nullptr) return;
    C_FileData& added = selection.AddNew();
    added.SetDisplayPath(book.DisplayPath());
    added.SetSizeText(book.SizeText());
    added.SetServerName(book.ServerName());
}
