// The book tree's rules on thousands of items give the selection and ticks
// that the step-by-step rules (walk the items, look each book up in the
// selection list one by one) give, which the reference below follows; and
// a book that the list names twice, or under two folders, is ticked on
// every item exactly while it is selected.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "tool/ui/BookTree.h"
#include "tool/ui/SearchWords.h"

namespace {

using Lines = std::vector<std::wstring>;

// The rules item by item: a tree of its own, folders matched by lstrcmpiW,
// books found in the selection by _wcsicmp, one look-up at a time; after
// each step every item of a book is ticked exactly while the book is
// selected.
class ReferenceTree {
public:
    // An item can be a folder and a book at once: `record` is null only while no listed path ends
    // here. It points into the catalogue, which must outlive this tree.
    struct Node {
        std::wstring text;
        // Held by pointer so that a node keeps its address while the vector grows; InsertPath's
        // result and m_order rely on that.
        std::vector<std::unique_ptr<Node>> children;
        const C_FileData* record = nullptr;
        bool checked = false;
    };
    struct Selected {
        std::wstring displayPath;
        std::wstring size;
        std::wstring serverName;
    };

    // Numbering waits until every path is in, because a later book can still add children to an
    // early folder and shift everything after it.
    explicit ReferenceTree(const C_FileDataMgr& books)
    {
        for (std::size_t i = 0; i < books.Count(); ++i) {
            Node* last = InsertPath(books.At(i).DisplayPath(), 0, &m_root);
            // An empty path, or one of slashes only, ends at the root, which is not an item, so
            // its book is left out. When two books share a path, the later record replaces the
            // earlier.
            if (last != &m_root) last->record = &books.At(i);
        }
        Number(&m_root);
    }

    std::size_t Count() const { return m_order.size(); }

    // `item` counts in depth-first order. The item's own book is selected before those below it,
    // which fixes the order of the selection.
    void Click(std::size_t item)
    {
        Node* node = m_order[item];
        const bool checked = !node->checked;
        Select(node, checked);
        SetSubtree(node, checked);
        node->checked = checked;  // the control's own flip
        // Has to come last: it carries the change to other items of the same books, while folders
        // without a book keep the tick just set.
        TickSelectedBooks();
    }
    // The words are searched one after another into the same selection, so books found by the
    // first word come before those only a later word finds.
    void Search(const std::wstring& text)
    {
        selection.clear();
        UncheckAll(&m_root);
        for (const std::wstring& word : SearchWords(TrimSearchText(text))) SearchLevel(&m_root, LowerCase(word));
        TickSelectedBooks();
    }
    // Only items with a book can lose their tick here; a ticked folder stays ticked even when its
    // last selected book goes.
    void RemoveSelectedRow(std::size_t row)
    {
        selection.erase(selection.begin() + static_cast<std::ptrdiff_t>(row));
        TickSelectedBooks();
    }
    // Unlike RemoveSelectedRow this also clears the folders, since the ticks are put back only on
    // items that have a book.
    void KeepOnlySelectedTicked()
    {
        UncheckAll(&m_root);
        TickSelectedBooks();
    }
    Lines Describe() const
    {
        Lines lines;
        for (const Node* node : m_order) lines.push_back(node->text + (node->checked ? L" [x]" : L""));
        return lines;
    }

    // In the order of selecting, with each server name held once whatever its letter case. Tests
    // compare it row by row.
    std::vector<Selected> selection;

private:
    // Adds the part of `path` from `position` on below `parent` and returns the node of the last
    // part. Slashes are skipped before each part, so "Math//Unit3" and "Math/Unit3" meet in one
    // node and a slash at the end adds nothing.
    Node* InsertPath(const std::wstring& path, std::size_t position, Node* parent)
    {
        while (position < path.size() && path[position] == L'/') ++position;
        if (position >= path.size()) return parent;
        std::size_t end = path.find(L'/', position);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring component = path.substr(position, end - position);
        // The first spelling stays as the text: after "Math", a path with "MATH" goes into the
        // same folder and leaves its name alone.
        for (auto& child : parent->children)
            if (::lstrcmpiW(child->text.c_str(), component.c_str()) == 0) return InsertPath(path, end, child.get());
        parent->children.push_back(std::make_unique<Node>());
        parent->children.back()->text = component;
        return InsertPath(path, end, parent->children.back().get());
    }
    // The items depth first, each before its children.
    void Number(Node* parent)
    {
        for (auto& child : parent->children) {
            m_order.push_back(child.get());
            Number(child.get());
        }
    }

    // Server names here are ASCII: _wcsicmp takes them for equal exactly
    // when their lower-case forms are.
    static std::wstring Folded(std::wstring name)
    {
        for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
        return name;
    }
    // Gathers the selected names in a set once, so that each item costs one look-up instead of a
    // walk through the selection. Items without a book are passed over.
    void TickSelectedBooks()
    {
        std::unordered_set<std::wstring> selected;
        for (const Selected& entry : selection) selected.insert(Folded(entry.serverName));
        for (Node* node : m_order)
            if (node->record != nullptr) node->checked = selected.count(Folded(node->record->ServerName())) != 0;
    }

    // Gives the row of the book, or selection.size() when it is not selected.
    std::size_t Find(const std::wstring& serverName) const
    {
        for (std::size_t i = 0; i < selection.size(); ++i)
            if (_wcsicmp(selection[i].serverName.c_str(), serverName.c_str()) == 0) return i;
        return selection.size();
    }
    // Ticking a book that is already selected changes nothing: the row keeps its place and the
    // path, size and spelling of the listing that came first. Unticking goes by server name, so it
    // also removes a row that another listing of the book made.
    void Select(Node* node, bool checked)
    {
        if (node->record == nullptr) return;
        const std::size_t found = Find(node->record->ServerName());
        if (!checked) {
            if (found != selection.size()) selection.erase(selection.begin() + static_cast<std::ptrdiff_t>(found));
            return;
        }
        if (found != selection.size()) return;
        selection.push_back({node->record->DisplayPath(), node->record->SizeText(), node->record->ServerName()});
    }
    // Leaves `node` itself to the caller. Each child is selected before its own children, the same
    // depth-first order as in m_order.
    void SetSubtree(Node* node, bool checked)
    {
        for (auto& child : node->children) {
            child->checked = checked;
            Select(child.get(), checked);
            SetSubtree(child.get(), checked);
        }
    }
    void UncheckAll(Node* node)
    {
        for (auto& child : node->children) {
            child->checked = false;
            UncheckAll(child.get());
        }
    }
    // `word` must be in lower case already. It is looked for in the item's own text, not its path,
    // and anywhere in it: "unit3" finds "UNIT3" and also "Unit30".
    void SearchLevel(Node* parent, const std::wstring& word)
    {
        for (auto& child : parent->children) {
            if (LowerCase(child->text).find(word) != std::wstring::npos) {
                child->checked = true;
                Select(child.get(), true);
                SetSubtree(child.get(), true);
            }
            // Goes on below a match as well. That repeats work SetSubtree did, without effect,
            // because Select takes no book twice.
            SearchLevel(child.get(), word);
        }
    }

    Node m_root;
    // Points into the nodes m_root owns. The index here is the one Click takes.
    std::vector<Node*> m_order;
};

// The tree's items depth first, each before its children.
std::vector<std::size_t> DepthFirst(const BookTree& tree)
{
    // Maps depth-first positions to the tree's own item numbers, so no test depends on how
    // BookTree numbers its items.
    std::vector<std::size_t> order;
    std::vector<std::size_t> pending;
    // Pushed from the last to the first because the stack hands them back reversed. Testing before
    // the decrement ends the unsigned count at 0 without wrapping.
    for (std::size_t item = tree.Count(); item-- > 0;)
        if (tree.At(item).parent == BookTree::kNoItem) pending.push_back(item);
    while (!pending.empty()) {
        const std::size_t item = pending.back();
        pending.pop_back();
        order.push_back(item);
        const std::vector<std::size_t>& children = tree.At(item).children;
        // Children go in reversed for the same reason: 4 and 7 are pushed as 7, 4, and 4 comes out
        // first with all its descendants before 7.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

// Writes the same lines as ReferenceTree::Describe, so that the two results can be compared
// directly.
Lines Describe(const BookTree& tree)
{
    Lines lines;
    for (std::size_t item : DepthFirst(tree)) lines.push_back(tree.At(item).text + (tree.At(item).checked ? L" [x]" : L""));
    return lines;
}

Lines ServerNames(const C_FileDataMgr& selection)
{
    Lines names;
    for (std::size_t i = 0; i < selection.Count(); ++i) names.push_back(selection.At(i).ServerName());
    return names;
}

Lines ServerNames(const std::vector<ReferenceTree::Selected>& selection)
{
    Lines names;
    for (const auto& entry : selection) names.push_back(entry.serverName);
    return names;
}

// A catalogue of thousands of books in a few folders whose names come in
// several letter cases, with empty path parts, books listed twice under
// one path or under one server name in another case, and books whose path
// is a folder of other books.
void MakeCatalogue(C_FileDataMgr& books, std::size_t count)
{
    // A fixed seed gives the same catalogue on every run. One more or one fewer draw in the loop
    // changes every book after it.
    std::mt19937 random(20261215);
    // Seven spellings, but only four folders once letter case is ignored.
    const wchar_t* subjects[] = {L"语文", L"Math", L"MATH", L"math", L"English", L"ÄRGER", L"ärger"};
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring subject = subjects[random() % 7];
        const std::wstring unit = (random() % 2 ? L"Unit" : L"UNIT") + std::to_wstring(random() % 40);
        std::wstring path = subject + (random() % 9 == 0 ? L"//" : L"/") + unit + L"/课文" + std::to_wstring(i % 2900);
        // The path stops at the unit, so the book lands on an item that other books use as their
        // folder. The leading slash must not create an empty folder.
        if (random() % 50 == 0) path = L"/" + subject + L"/" + unit;  // a book that is a folder
        // With 2,800 possible names for the 4,000 books of SetUp, at least 1,200 books repeat a
        // name already used.
        std::wstring serverName = L"books/b" + std::to_wstring(random() % 2800) + L".bda";
        if (random() % 5 == 0) std::transform(serverName.begin(), serverName.end(), serverName.begin(), ::towupper);
        C_FileData& book = books.AddNew();
        book.SetDisplayPath(path);
        book.SetServerName(serverName);
        // Each book gets a size of its own, so comparing sizes shows which of several listings of
        // a book made the row in the selection.
        book.SetSizeText(std::to_wstring(1000 + i));
    }
}

// Keeps BookTree and the reference in step: Search and Click act on both. A test that changes the
// selection directly has to make the same change to the reference itself.
class BookTreeRules : public testing::Test {
protected:
    void SetUp() override
    {
        MakeCatalogue(books, 4000);
        tree.Build(books);
        reference = std::make_unique<ReferenceTree>(books);
        // A position in `order` is also used as an index into the reference, so unequal counts
        // must stop the test before any click.
        ASSERT_EQ(reference->Count(), tree.Count());
        order = DepthFirst(tree);
    }

    // TickMatches runs once for each word, so the old selection and ticks are cleared once, before
    // the first word and not between words.
    void Search(const std::wstring& text)
    {
        selection.Clear();
        tree.UncheckAll();
        for (const std::wstring& word : SearchWords(TrimSearchText(text))) tree.TickMatches(LowerCase(word), selection);
        reference->Search(text);
    }
    // BookTree is told the new state, whereas the reference flips its own; both start from the
    // same tick as long as they agreed before.
    void Click(std::size_t depthFirstIndex)
    {
        const std::size_t item = order[depthFirstIndex];
        tree.Tick(item, !tree.At(item).checked, selection);
        reference->Click(depthFirstIndex);
    }
    void ExpectTheSame(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(ServerNames(reference->selection), ServerNames(selection));
        // The loop below reads both selections by the same row, so it must not start when their
        // lengths differ.
        ASSERT_EQ(reference->selection.size(), selection.Count());
        for (std::size_t i = 0; i < selection.Count(); ++i) {
            EXPECT_EQ(reference->selection[i].displayPath, selection.At(i).DisplayPath()) << i;
            EXPECT_EQ(reference->selection[i].size, selection.At(i).SizeText()) << i;
        }
        EXPECT_EQ(reference->Describe(), Describe(tree));
    }

    C_FileDataMgr books;
    C_FileDataMgr selection;
    BookTree tree;
    std::unique_ptr<ReferenceTree> reference;
    std::vector<std::size_t> order;
};

TEST_F(BookTreeRules, FoldersAreSharedIgnoringCaseInOrderOfFirstAppearance)
{
    EXPECT_EQ(reference->Describe(), Describe(tree));
    EXPECT_LT(tree.Count(), 3 * books.Count()) << "folders are shared";
}

TEST_F(BookTreeRules, SearchesAndTicksOverThousandsOfItemsSelectAsItemByItem)
{
    Search(L"  课文1 UNIT3  unit3 ");
    ExpectTheSame("a search with a word twice in two cases");
    EXPECT_GT(selection.Count(), 500u);

    // The clicks and, further down, the rows to remove draw from this one generator; changing the
    // number of clicks also changes those rows.
    std::mt19937 random(7);
    for (int click = 0; click < 60; ++click) Click(random() % order.size());
    ExpectTheSame("ticks and unticks of books and folders");

    Search(L"课");
    ExpectTheSame("a search that ticks every book");
    EXPECT_GT(selection.Count(), 2000u);
    for (std::size_t top = 0; top < order.size(); ++top) {
        if (tree.At(order[top]).parent != BookTree::kNoItem) continue;
        Click(top);
        ExpectTheSame("a top folder unticked");
        break;
    }

    Search(L"ärger math");
    ExpectTheSame("whole folders found by name");
    for (int row = 0; row < 40 && selection.Count() > 0; ++row) {
        const std::size_t at = random() % selection.Count();
        // Copied before the removal, because afterwards row `at` holds another book or none, and
        // UncheckBook still needs the name.
        const std::wstring serverName = selection.At(at).ServerName();
        selection.Remove(selection.At(at));
        tree.UncheckBook(serverName);
        // The row number serves for both selections because the comparison just before found them
        // equal in order.
        reference->RemoveSelectedRow(at);
    }
    ExpectTheSame("books taken out of the selection list");

    // The replace question answered No: the dropped books lose their ticks.
    std::unordered_set<const C_FileData*> dropped;
    // Collects rows 0, 3, 6 and so on as pointers before anything is removed, while the row
    // numbers still hold.
    for (std::size_t i = 0; i < selection.Count(); i += 3) dropped.insert(&selection.At(i));
    // Goes from the back, so that an erased row does not shift those still to be visited.
    for (std::size_t i = selection.Count(); i-- > 0;)
        if (i % 3 == 0) reference->selection.erase(reference->selection.begin() + static_cast<std::ptrdiff_t>(i));
    selection.RemoveAll(dropped);
    // The order matters: everything is cleared first, folders included, and then the books still
    // selected get their ticks back, as KeepOnlySelectedTicked does it.
    tree.UncheckAll();
    tree.CheckSelected(selection);
    reference->KeepOnlySelectedTicked();
    ExpectTheSame("the replace question answered No");

    Search(L"nothing like this");
    ExpectTheSame("a search without matches");
    EXPECT_EQ(0u, selection.Count());
}

// Every change of a tick is reported once, until taken.
TEST_F(BookTreeRules, ChangedTicksAreReportedOnce)
{
    // Discards what has been reported up to here, so that the next take holds the changes of one
    // click only.
    tree.TakeChangedTicks();
    Click(0);
    std::vector<std::size_t> changed = tree.TakeChangedTicks();
    EXPECT_FALSE(changed.empty());
    // Sorting brings an item reported twice side by side, where adjacent_find sees it.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed.end(), std::adjacent_find(changed.begin(), changed.end()));
    for (std::size_t item : changed) EXPECT_TRUE(tree.At(item).checked);
    EXPECT_TRUE(tree.TakeChangedTicks().empty());
    // The first of these clicks unticks the item and all below it, the second ticks them again.
    // Whatever is reported must be read in its final state, which is ticked.
    Click(0);
    Click(0);
    for (std::size_t item : tree.TakeChangedTicks()) EXPECT_TRUE(tree.At(item).checked);
}

}  // namespace

namespace {

// One book listed twice, or under two folders: every item of a book is
// ticked exactly while the book is selected, and the selection holds it once.
struct ListedBook {
    const wchar_t* displayPath;
    const wchar_t* serverName;
};
// `selection` is compared in its order, `ticked` as a sorted list, so the table may name the
// ticked paths in any order.
struct DuplicateStep {
    enum Kind { kClick, kRemoveRow, kSearch } kind;
    const wchar_t* what;  // an item's path, a server name, or the search text
    Lines selection;      // server names after the step
    Lines ticked;         // the ticked items' paths after the step
};
// The steps run in a row on one tree and one selection, so each expects the state its predecessors
// left.
struct DuplicateCase {
    const char* name;
    std::vector<ListedBook> books;
    std::vector<DuplicateStep> steps;
};

// Walks up from the item and puts each parent in front, giving single slashes and the folder
// spellings the tree holds.
std::wstring PathOf(const BookTree& tree, std::size_t item)
{
    std::wstring path = tree.At(item).text;
    for (std::size_t up = tree.At(item).parent; up != BookTree::kNoItem; up = tree.At(up).parent)
        path = tree.At(up).text + L"/" + path;
    return path;
}

// Compares exactly and builds every path anew, which is fit for the few items of these cases.
// Gives kNoItem when no item has the path.
std::size_t ItemAt(const BookTree& tree, const std::wstring& path)
{
    for (std::size_t item = 0; item < tree.Count(); ++item)
        if (PathOf(tree, item) == path) return item;
    return BookTree::kNoItem;
}

Lines TickedPaths(const BookTree& tree)
{
    Lines paths;
    for (std::size_t item = 0; item < tree.Count(); ++item)
        if (tree.At(item).checked) paths.push_back(PathOf(tree, item));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// In the second case, clicking 第一册 selects /s/1 and ticks both titles, so the click on 第一册(新版) is
// an untick and empties the selection. Clicking the folder 语文 then selects the book once, under
// its first spelling. Unticking 第一册 leaves the folder ticked, and clicking 第一册(新版) adds the book
// again, now last and spelled /S/1.
const DuplicateCase kDuplicateCases[] = {
    {"the same line twice",
     {{L"语文/第一册", L"/s/1"}, {L"语文/第一册", L"/s/1"}, {L"语文/第二册", L"/s/2"}},
     {{DuplicateStep::kClick, L"语文/第一册", {L"/s/1"}, {L"语文/第一册"}},
      {DuplicateStep::kRemoveRow, L"/s/1", {}, {}},
      {DuplicateStep::kClick, L"语文", {L"/s/1", L"/s/2"}, {L"语文", L"语文/第一册", L"语文/第二册"}},
      {DuplicateStep::kRemoveRow, L"/s/1", {L"/s/2"}, {L"语文", L"语文/第二册"}}}},
    {"one server name under two titles of one folder, in two letter cases",
     {{L"语文/第一册", L"/s/1"}, {L"语文/第一册(新版)", L"/S/1"}, {L"语文/第二册", L"/s/2"}},
     {{DuplicateStep::kClick, L"语文/第一册", {L"/s/1"}, {L"语文/第一册", L"语文/第一册(新版)"}},
      {DuplicateStep::kClick, L"语文/第一册(新版)", {}, {}},
      {DuplicateStep::kClick, L"语文", {L"/s/1", L"/s/2"},
       {L"语文", L"语文/第一册", L"语文/第一册(新版)", L"语文/第二册"}},
      {DuplicateStep::kClick, L"语文/第一册", {L"/s/2"}, {L"语文", L"语文/第二册"}},
      {DuplicateStep::kClick, L"语文/第一册(新版)", {L"/s/2", L"/S/1"},
       {L"语文", L"语文/第一册", L"语文/第一册(新版)", L"语文/第二册"}},
      {DuplicateStep::kRemoveRow, L"/s/1", {L"/s/2"}, {L"语文", L"语文/第二册"}}}},
    {"one server name under two folders",
     {{L"语文/一年级/第一册", L"/s/1"}, {L"精选/第一册", L"/s/1"}, {L"精选/第二册", L"/s/2"}},
     {{DuplicateStep::kClick, L"精选", {L"/s/1", L"/s/2"},
       {L"精选", L"精选/第一册", L"精选/第二册", L"语文/一年级/第一册"}},
      {DuplicateStep::kClick, L"语文/一年级/第一册", {L"/s/2"}, {L"精选", L"精选/第二册"}},
      {DuplicateStep::kSearch, L"第一册", {L"/s/1"}, {L"精选/第一册", L"语文/一年级/第一册"}},
      {DuplicateStep::kRemoveRow, L"/s/1", {}, {}},
      {DuplicateStep::kClick, L"语文/一年级", {L"/s/1"}, {L"精选/第一册", L"语文/一年级", L"语文/一年级/第一册"}},
      {DuplicateStep::kClick, L"精选/第一册", {}, {L"语文/一年级"}}}},
};

TEST(BookTreeDuplicates, EveryItemOfABookIsTickedExactlyWhileItIsSelected)
{
    for (const DuplicateCase& test : kDuplicateCases) {
        SCOPED_TRACE(test.name);
        C_FileDataMgr books;
        for (const ListedBook& listed : test.books) {
            C_FileData& book = books.AddNew();
            book.SetDisplayPath(listed.displayPath);
            book.SetServerName(listed.serverName);
            book.SetSizeText(L"1");
        }
        BookTree tree;
        tree.Build(books);
        C_FileDataMgr selection;
        for (const DuplicateStep& step : test.steps) {
            // Names the step by its kind and its index from 0. The index comes from the element's
            // address, so `step` has to stay a reference into the vector.
            SCOPED_TRACE(std::string(step.kind == DuplicateStep::kClick ? "click " : step.kind == DuplicateStep::kSearch
                                                                                       ? "search "
                                                                                       : "remove row ") +
                         std::to_string(&step - test.steps.data()));
            if (step.kind == DuplicateStep::kClick) {
                const std::size_t item = ItemAt(tree, step.what);
                ASSERT_NE(item, BookTree::kNoItem);
                tree.Tick(item, !tree.At(item).checked, selection);
            } else if (step.kind == DuplicateStep::kSearch) {
                selection.Clear();
                tree.UncheckAll();
                // The text goes in as one word, without the splitting that SearchWords does.
                tree.TickMatches(LowerCase(step.what), selection);
            } else {
                // The look-up has to ignore letter case: the second case removes "/s/1" while the
                // row is spelled "/S/1".
                C_FileData* selected = selection.FindByServerName(step.what);
                ASSERT_NE(selected, nullptr);
                selection.Remove(*selected);
                // Removing the row does not touch the tree, so the ticks on all items of the book
                // are taken off separately.
                tree.UncheckBook(step.what);
            }
            EXPECT_EQ(ServerNames(selection), step.selection);
            // Sorted by character code like TickedPaths, which is not the order the table is
            // written in; the step is const, hence the copy.
            Lines ticked = step.ticked;
            std::sort(ticked.begin(), ticked.end());
            EXPECT_EQ(TickedPaths(tree), ticked);
        }
    }
}

}  // namespace
