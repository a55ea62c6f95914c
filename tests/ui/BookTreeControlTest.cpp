// The book tree shown in a real tree control: after thousands of ticks and
// unticks every box is the tree's, the view and the folders the user
// folded stay as they were, and the control's work grows with the items,
// not with their square, whatever the catalogue's shape (few large top
// folders, many small ones, books at the top, one folder over all).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "WindowInput.h"
#include "tool/ui/BookTree.h"
#include "tool/ui/BookTreeControl.h"

namespace {

// A window with a tree view styled as the main window's, in a frame of
// its own as the column tree gives it.
class TreeWindow {
public:
    TreeWindow()
    {
        m_window = ::CreateWindowExW(0, WC_STATICW, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                     420, 600, nullptr, nullptr, nullptr, nullptr);
        HWND frame = ::CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 400, 560,
                                       m_window, nullptr, nullptr, nullptr);
        tree = ::CreateWindowExW(0, WC_TREEVIEWW, nullptr,
                                 WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0, 400,
                                 560, frame, nullptr, nullptr, nullptr);
        // Check boxes arrive after creation, as in the main window.
        ::SetWindowLongPtrW(tree, GWL_STYLE, ::GetWindowLongPtrW(tree, GWL_STYLE) | TVS_CHECKBOXES);
    }
    ~TreeWindow()
    {
        ::DestroyWindow(m_window);
        PumpPendingMessages();
    }
    TreeWindow(const TreeWindow&) = delete;
    TreeWindow& operator=(const TreeWindow&) = delete;

    HWND tree = nullptr;

private:
    HWND m_window = nullptr;
};

struct Shape {
    const char* id;
    const char* name;
    // The display path of book n of `books`.
    std::function<std::wstring(int n)> path;
    int books;
};

std::wstring Number(int n) { return std::to_wstring(n); }

const Shape kShapes[] = {
    {"TwentyTopFoldersOf1000", "20 top folders of 1,000 books",
     [](int n) { return L"书架" + Number(n / 1000) + L"/课文" + Number(n); }, 20000},
    {"TwoThousandTopFoldersOf10", "2,000 top folders of 10 books",
     [](int n) { return L"书架" + Number(n / 10) + L"/课文" + Number(n); }, 20000},
    {"FiveThousandBooksAtTheTop", "5,000 books at the top", [](int n) { return L"课文" + Number(n); }, 5000},
    {"OneFolderOf500FoldersOf10", "one folder of 500 folders of 10 books",
     [](int n) { return L"全部/册" + Number(n / 10) + L"/课文" + Number(n); }, 5000},
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// Work of the control per item of the tree, at most, for a change of
// every tick: a few steps per item, plus three passes over the shown items
// for each top folder folded for the moment (which is done only for top
// folders of more than 70 items, where it costs less than replacing them).
constexpr std::size_t kStepsPerItem = 120;
// And per click, at most: three passes over the shown items (fold, tick of
// the folder, unfold) and a step for each item it changes.
constexpr std::size_t kStepsPerClickPerItem = 4;

class BookTreeShown : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override
    {
        for (int n = 0; n < GetParam().books; ++n) {
            C_FileData& book = books.AddNew();
            book.SetDisplayPath(GetParam().path(n));
            book.SetServerName(L"b/" + std::to_wstring(n));
            book.SetSizeText(L"1");
        }
        tree.Build(books);
        control.Attach(window.tree);
        control.Restart(tree);
        Show();
    }

    // Lets the control work in slices, as the window's timer does, until done.
    void Show()
    {
        control.ShowTicks(tree.TakeChangedTicks());
        while (control.Work(tree, 25)) PumpPendingMessages();
        PumpPendingMessages();
    }

    void ExpectEveryBoxAsTheTreeHasIt() const
    {
        EXPECT_EQ(TreeView_GetCount(window.tree), tree.Count());
        std::size_t wrong = 0;
        for (std::size_t item = 0; item < tree.Count(); ++item) {
            HTREEITEM handle = control.HandleOf(item);
            ASSERT_NE(handle, nullptr);
            ASSERT_EQ(control.ItemOf(handle), item);
            wrong += (TreeView_GetCheckState(window.tree, handle) != 0) != tree.At(item).checked;
        }
        EXPECT_EQ(wrong, 0u);
    }

    std::size_t Steps() const { return control.Done().itemSteps + control.Done().wholeTreeSteps; }

    TreeWindow window;
    C_FileDataMgr books;
    C_FileDataMgr selection;
    BookTree tree;
    BookTreeControl control;
};

TEST_P(BookTreeShown, EveryBoxFollowsThousandsOfTicksWithWorkInProportionToTheItems)
{
    ExpectEveryBoxAsTheTreeHasIt();

    // The user looks at the middle, has selected an item there and folded
    // two top folders with children.
    const std::size_t middle = tree.Count() / 2;
    HTREEITEM firstShown = control.HandleOf(middle);
    HTREEITEM selected = control.HandleOf(middle + 3);
    TreeView_SelectItem(window.tree, selected);
    TreeView_SelectSetFirstVisible(window.tree, firstShown);
    std::vector<HTREEITEM> folded;
    for (std::size_t item = 0; item < tree.Count() && folded.size() < 2; ++item) {
        if (tree.At(item).parent != BookTree::kNoItem || tree.At(item).children.empty() || item == 0) continue;
        folded.push_back(control.HandleOf(item));
        TreeView_Expand(window.tree, folded.back(), TVE_COLLAPSE);
    }
    firstShown = TreeView_GetFirstVisible(window.tree);
    auto expectViewKept = [&] {
        EXPECT_EQ(TreeView_GetFirstVisible(window.tree), firstShown);
        EXPECT_EQ(TreeView_GetSelection(window.tree), selected);
        for (HTREEITEM folder : folded)
            EXPECT_EQ(TreeView_GetItemState(window.tree, folder, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
    };

    std::size_t before = Steps();
    tree.TickMatches(L"课文", selection);
    ASSERT_EQ(selection.Count(), static_cast<std::size_t>(GetParam().books));
    Show();
    ExpectEveryBoxAsTheTreeHasIt();
    expectViewKept();
    EXPECT_LE(Steps() - before, kStepsPerItem * tree.Count()) << "every book ticked";

    // Up to a hundred clicks on top folders as fast as a user can click,
    // each click's ticks waiting for the last ones, then every book
    // unticked at once.
    std::vector<std::size_t> tops;
    for (std::size_t item = 0; item < tree.Count(); ++item)
        if (tree.At(item).parent == BookTree::kNoItem) tops.push_back(item);
    before = Steps();
    const std::size_t clicks = std::min<std::size_t>(100, tops.size());
    for (std::size_t click = 0; click < clicks; ++click) {
        const std::size_t top = tops[click * tops.size() / clicks];
        tree.Tick(top, !tree.At(top).checked, selection);
        control.ShowTicks(tree.TakeChangedTicks());
        control.Work(tree, 25);
    }
    selection.Clear();
    tree.UncheckAll();
    Show();
    ExpectEveryBoxAsTheTreeHasIt();
    expectViewKept();
    EXPECT_LE(Steps() - before, (kStepsPerItem + kStepsPerClickPerItem * clicks) * tree.Count())
        << "clicks, then every book unticked";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BookTreeShown, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.id); });

}  // namespace
