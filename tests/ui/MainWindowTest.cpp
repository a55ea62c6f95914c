// The real main window in this process, under Xvfb: the test feeds the
// engine's lists and messages and clicks like a user; checks read what the
// window shows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "Utf8.h"
#include "WindowInput.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/engine/WorkMessages.h"
#include "tool/ui/C_ToolMainUIDlg.h"
#include "tool/ui/LogPaneText.h"
#include "tool/ui/ShownText.h"
#include "tool/ui/resource.h"

namespace {
constexpr DWORD kTimeoutMs = 20000;

void Pump() { PumpPendingMessages(); }

size_t Occurrences(const std::wstring& text, const std::wstring& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kTimeoutMs)
{
    return PumpMessagesUntil(done, timeoutMs);
}

void ClickListButton(HWND window, int listId, int row)
{
    QuickListClick click;
    click.list = ::GetDlgItem(window, listId);
    click.row = row;
    click.column = 1;
    click.onButton = true;
    ::SendMessageW(window, kQuickListClick, reinterpret_cast<WPARAM>(click.list), reinterpret_cast<LPARAM>(&click));
}

// Asks a window every 20 ms, from a thread of its own, to answer WM_NULL
// and keeps the longest wait for an answer.
class AnswerWatch {
public:
    explicit AnswerWatch(HWND window)
        : m_window(window), m_thread([this] {
              while (::WaitForSingleObject(m_stop.get(), 20) == WAIT_TIMEOUT) {
                  const ULONGLONG sent = ::GetTickCount64();
                  DWORD_PTR result = 0;
                  ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result);
                  const ULONGLONG waited = ::GetTickCount64() - sent;
                  if (waited > m_longestMs) m_longestMs = waited;
              }
              m_done = true;
          })
    {
    }
    ~AnswerWatch() { Stop(); }
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // The longest wait so far, in ms. Call on the window's thread, which
    // answers the last ask while the watch ends.
    ULONGLONG Stop()
    {
        ::SetEvent(m_stop.get());
        PumpMessagesUntil([this] { return m_done.load(); }, 150000);
        if (m_thread.joinable()) m_thread.join();
        return m_longestMs;
    }

private:
    HWND m_window;
    UniqueKernelHandle m_stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<ULONGLONG> m_longestMs{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

struct Book {
    const wchar_t* displayPath;
    const wchar_t* serverName;
    const wchar_t* size;
};

class MainWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dialog = new C_ToolMainUIDlg;
        ASSERT_TRUE(s_dialog->Create(nullptr));
        ::ShowWindow(s_dialog->Handle(), SW_SHOW);
        // The first look for a pen ends with "no pen" here; it empties every list.
        ASSERT_TRUE(PumpUntil([] { return Log().find(L"设备断开连接") != std::wstring::npos; }));
    }

    static void TearDownTestSuite()
    {
        ::DestroyWindow(s_dialog->Handle());
        Pump();
        delete s_dialog;
        s_dialog = nullptr;
    }

    void SetUp() override
    {
        Status(kStatusNoDevice);
        context().Certificate().downloadRunning = 0;
        context().Certificate().networkAlive = 1;
        Status(kStatusDownloadEnded);
    }

    static std::wstring Log() { return WindowText(::GetDlgItem(s_dialog->Handle(), IDC_LOG_EDIT)); }
    static C_ToolContext& context() { return s_dialog->Context(); }
    static HWND window() { return s_dialog->Handle(); }
    static HWND tree() { return s_dialog->BookTree(); }

    static void Status(long code)
    {
        ::SendMessageW(window(), WM_WORK_STATUS, 0, code);
        Settle();
    }

    // Pumps until the tree control shows all of the book tree's items and ticks.
    static void Settle() { ASSERT_TRUE(PumpUntil([] { return !s_dialog->BookTreeBusy(); })); }

    void ServeBooks(const std::vector<Book>& books)
    {
        C_FileDataMgr& list = context().Store().serverList;
        list.Clear();
        for (const Book& book : books) {
            C_FileData& record = list.AddNew();
            record.SetDisplayPath(book.displayPath);
            record.SetServerName(book.serverName);
            record.SetSizeText(book.size);
        }
        Status(kStatusBookListDone);
    }

    // Books "科目<i/1000>/单元<i/10>/课文<i>" with server names "/b<i>"; the
    // tree fills in slices, which the test may leave unfinished.
    static void ServeNumberedBooks(int books, bool settle = true)
    {
        C_FileDataMgr& list = context().Store().serverList;
        list.Clear();
        for (int i = 0; i < books; ++i) {
            C_FileData& record = list.AddNew();
            record.SetDisplayPath(L"科目" + std::to_wstring(i / 1000) + L"/单元" + std::to_wstring(i / 10) + L"/课文" +
                                  std::to_wstring(i));
            record.SetServerName(L"/b" + std::to_wstring(i));
            record.SetSizeText(L"1");
        }
        ::SendMessageW(window(), WM_WORK_STATUS, 0, kStatusBookListDone);
        if (settle) Settle();
    }

    static std::wstring ItemText(HTREEITEM item)
    {
        wchar_t buffer[256] = {};
        TVITEMW data = {};
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = item;
        data.pszText = buffer;
        data.cchTextMax = 256;
        TreeView_GetItem(tree(), &data);
        return buffer;
    }

    // The tree as lines "depth*2 blanks + text [x]" in display order.
    static void Describe(HTREEITEM first, int depth, std::vector<std::wstring>& lines)
    {
        for (HTREEITEM item = first; item != nullptr; item = TreeView_GetNextSibling(tree(), item)) {
            lines.push_back(std::wstring(static_cast<size_t>(depth) * 2, L' ') + ItemText(item) +
                            (TreeView_GetCheckState(tree(), item) ? L" [x]" : L""));
            Describe(TreeView_GetChild(tree(), item), depth + 1, lines);
        }
    }
    static std::vector<std::wstring> TreeLines()
    {
        std::vector<std::wstring> lines;
        Describe(TreeView_GetRoot(tree()), 0, lines);
        return lines;
    }

    static HTREEITEM Find(const std::wstring& text, HTREEITEM first = nullptr)
    {
        if (first == nullptr) first = TreeView_GetRoot(tree());
        for (HTREEITEM item = first; item != nullptr; item = TreeView_GetNextSibling(tree(), item)) {
            if (ItemText(item) == text) return item;
            if (HTREEITEM child = TreeView_GetChild(tree(), item))
                if (HTREEITEM found = Find(text, child)) return found;
        }
        return nullptr;
    }

    // The item at a "/"-separated path of item texts.
    static HTREEITEM FindPath(const std::wstring& path)
    {
        HTREEITEM item = nullptr;
        HTREEITEM level = TreeView_GetRoot(tree());
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find(L'/', start);
            if (end == std::wstring::npos) end = path.size();
            const std::wstring text = path.substr(start, end - start);
            for (item = level; item != nullptr && ItemText(item) != text; item = TreeView_GetNextSibling(tree(), item)) {
            }
            if (item == nullptr) return nullptr;
            level = TreeView_GetChild(tree(), item);
            start = end + 1;
        }
        return item;
    }

    // Where a real mouse click lands on the item's check box, in screen
    // coordinates, with the window in front.
    static POINT CheckBoxPoint(HTREEITEM item)
    {
        TreeView_EnsureVisible(tree(), item);
        RECT rect = {};
        TreeView_GetItemRect(tree(), item, &rect, TRUE);
        int stateWidth = ::GetSystemMetrics(SM_CXSMICON);
        POINT point = {rect.left - stateWidth / 2 - 2, (rect.top + rect.bottom) / 2};
        TVHITTESTINFO hit = {};
        hit.pt = point;
        TreeView_HitTest(tree(), &hit);
        EXPECT_EQ(hit.hItem, item);
        EXPECT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
        ::ClientToScreen(tree(), &point);
        ::SetForegroundWindow(window());
        ::SetCursorPos(point.x, point.y);
        return point;
    }

    // Real mouse clicks at the cursor, `count` of them at once.
    static void SendClicks(int count)
    {
        std::vector<INPUT> inputs(static_cast<size_t>(count) * 2);
        for (size_t i = 0; i < inputs.size(); ++i) {
            inputs[i].type = INPUT_MOUSE;
            inputs[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        }
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        // Input carries the time it was sent: the next click is a double
        // click until the double-click time has passed after this moment.
        s_lastClick = ::GetTickCount();
    }

    // A real mouse click on the item's check box, never taken for the
    // second click of a double click.
    static void ClickCheckBox(HTREEITEM item)
    {
        PumpUntil([] { return ::GetTickCount() - s_lastClick > ::GetDoubleClickTime(); });
        CheckBoxPoint(item);
        bool before = TreeView_GetCheckState(tree(), item) != 0;
        SendClicks(1);
        ASSERT_TRUE(PumpUntil([&] { return (TreeView_GetCheckState(tree(), item) != 0) != before; }));
        Settle();
    }

    // Pumps until the input sent has been handled and the tree shows its ticks.
    static void SettleInput()
    {
        ASSERT_TRUE(PumpUntil([] { return HIWORD(::GetQueueStatus(QS_INPUT)) == 0; }));
        Settle();
    }

    static std::vector<std::wstring> Selection()
    {
        std::vector<std::wstring> names;
        const C_FileDataMgr& list = context().Store().selectionList;
        for (size_t i = 0; i < list.Count(); ++i) names.push_back(list.At(i).ServerName());
        return names;
    }

    void Search(const wchar_t* text)
    {
        ::SetWindowTextW(::GetDlgItem(window(), IDC_SEARCH_EDIT), text);
        ::SendMessageW(::GetDlgItem(window(), IDC_SEARCH_BUTTON), BM_CLICK, 0, 0);
        Settle();
    }

    // Whether the log's last line is `line`.
    static bool EndsWithLine(const std::wstring& line)
    {
        const std::wstring log = Log();
        const std::wstring last = line + L"\r\n";
        return log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0;
    }

    static bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(window(), id)) != FALSE; }

    static C_ToolMainUIDlg* s_dialog;
    static DWORD s_lastClick;
};

C_ToolMainUIDlg* MainWindow::s_dialog = nullptr;
DWORD MainWindow::s_lastClick = 0;

const std::vector<Book> kCatalogue = {
    {L"语文/一年级/春天.bda", L"/books/a1.bda", L"100"},
    {L"数学/加法.bda", L"/books/m1.bda", L"200"},
    {L"语文/一年级/秋天.bda", L"/books/a2.bda", L"300"},
    {L"语文/二年级/Spring Song.bda", L"/books/a3.bda", L"400"},
    {L"语文/一年级/冬天.bda", L"/books/a4.bda", L"500"},
};
}  // namespace

TEST_F(MainWindow, TreeSharesFoldersInOrderOfFirstAppearanceIgnoringCase)
{
    ServeBooks({{L"语文/一年级/春天.bda", L"/a", L"1"},
                {L"Math//Add.bda", L"/b", L"1"},
                {L"MATH/Sub.bda", L"/c", L"1"},
                {L"语文/二年级/夏天.bda", L"/d", L"1"}});
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"语文", L"  一年级", L"    春天.bda", L"  二年级",
                                                       L"    夏天.bda", L"Math", L"  Add.bda", L"  Sub.bda"}));
    EXPECT_TRUE(Selection().empty());
}

// Thousands of books: the tree is complete within seconds, every folder
// is open down to the last book, and the tree shows its top.
TEST_F(MainWindow, LargeBookListFillsTheTreeAtOnce)
{
    const int books = 5000;
    const ULONGLONG start = ::GetTickCount64();
    ServeNumberedBooks(books);
    EXPECT_LT(::GetTickCount64() - start, 10000u);
    EXPECT_EQ(TreeView_GetCount(tree()), static_cast<UINT>(5 + 500 + books));
    EXPECT_EQ(TreeView_GetFirstVisible(tree()), TreeView_GetRoot(tree()));
    EXPECT_EQ(ItemText(TreeView_GetLastVisible(tree())), L"课文4999");
}

// The boxes the control shows, depth first, against the tree's ticks: a
// search that ticks thousands of books and the untick of a folder with
// thousands below it reach every box and the selection list.
TEST_F(MainWindow, ThousandsOfTicksReachEveryBoxAndTheSelection)
{
    ServeNumberedBooks(3000);
    Search(L"课文");
    EXPECT_EQ(Selection().size(), 3000u);
    EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(window(), IDC_SELECTION_LIST)), 3000);
    std::size_t ticked = 0;
    for (const std::wstring& line : TreeLines()) ticked += line.size() > 4 && line.compare(line.size() - 4, 4, L" [x]") == 0;
    EXPECT_EQ(ticked, 3000u) << "every book and no folder";

    // The folder itself was not ticked: the first click ticks it, the second unticks all below.
    ClickCheckBox(Find(L"科目0"));
    EXPECT_EQ(Selection().size(), 3000u);
    ClickCheckBox(Find(L"科目0"));
    EXPECT_EQ(Selection().size(), 2000u) << "the first subject's thousand books left the selection";
    EXPECT_EQ(Selection().front(), L"/b1000");
    for (HTREEITEM item = TreeView_GetChild(tree(), Find(L"科目0")); item != nullptr;
         item = TreeView_GetNextSibling(tree(), item))
        EXPECT_FALSE(TreeView_GetCheckState(tree(), item));
}

// A storm of ticks over 2,000 top folders of 10 books: searches that tick
// and untick every book, clicks on folders and an "X" button, each before
// the boxes of the last have been shown. Every box and the selection end
// as the last actions say, and the window answers throughout.
TEST_F(MainWindow, TickStormOverTwoThousandFoldersEndsRightAndTheWindowAnswers)
{
    C_FileDataMgr& list = context().Store().serverList;
    list.Clear();
    for (int n = 0; n < 20000; ++n) {
        C_FileData& record = list.AddNew();
        record.SetDisplayPath(L"书架" + std::to_wstring(n / 10) + L"/课文" + std::to_wstring(n));
        record.SetServerName(L"/b" + std::to_wstring(n));
        record.SetSizeText(L"1");
    }
    Status(kStatusBookListDone);
    ASSERT_EQ(TreeView_GetCount(tree()), 22000u);

    AnswerWatch watch(window());
    auto act = [](const std::function<void()>& action) {
        action();
        Pump();
    };
    auto search = [](const wchar_t* text) {
        ::SetWindowTextW(::GetDlgItem(window(), IDC_SEARCH_EDIT), text);
        ::SendMessageW(::GetDlgItem(window(), IDC_SEARCH_BUTTON), BM_CLICK, 0, 0);
    };
    auto click = [](const wchar_t* folder) {
        CheckBoxPoint(FindPath(folder));
        SendClicks(1);
    };
    for (int round = 0; round < 3; ++round) {
        act([&] { search(L"课文"); });
        act([&] { search(L"没有这本书"); });
    }
    act([&] { search(L"课文"); });
    act([&] { click(L"书架0"); });
    act([&] { click(L"书架1"); });
    act([&] { click(L"书架0"); });  // its ten books leave the selection
    ASSERT_TRUE(PumpUntil([] { return HIWORD(::GetQueueStatus(QS_INPUT)) == 0; }));
    ASSERT_EQ(Selection().front(), L"/b10");
    act([&] { ClickListButton(window(), IDC_SELECTION_LIST, 0); });
    act([&] { search(L"课文2"); });
    act([&] { click(L"书架0"); });
    SettleInput();
    const ULONGLONG longestAnswerMs = watch.Stop();

    // Books 2, 20-29, 200-299 and 2000-2999 found, then the first folder's.
    std::vector<std::wstring> expected;
    std::vector<bool> selected(20000, false);
    for (int n = 0; n < 20000; ++n) {
        if (std::to_wstring(n).front() == L'2' && n < 3000) expected.push_back(L"/b" + std::to_wstring(n));
    }
    for (int n = 0; n < 10; ++n)
        if (n != 2) expected.push_back(L"/b" + std::to_wstring(n));
    for (const std::wstring& name : expected) selected[std::stoi(name.substr(2))] = true;
    EXPECT_EQ(Selection(), expected);
    EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(window(), IDC_SELECTION_LIST)), static_cast<int>(expected.size()));

    size_t wrong = 0;
    size_t seen = 0;
    for (HTREEITEM folder = TreeView_GetRoot(tree()); folder != nullptr; folder = TreeView_GetNextSibling(tree(), folder)) {
        ++seen;
        wrong += (TreeView_GetCheckState(tree(), folder) != 0) != (ItemText(folder) == L"书架0");
        for (HTREEITEM book = TreeView_GetChild(tree(), folder); book != nullptr; book = TreeView_GetNextSibling(tree(), book)) {
            ++seen;
            wrong += (TreeView_GetCheckState(tree(), book) != 0) != selected[std::stoi(ItemText(book).substr(2))];
        }
    }
    EXPECT_EQ(seen, 22000u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_LT(longestAnswerMs, 2000u) << "the longest wait for an answer to WM_NULL";
}

// A new list or the pen's going while the tree still fills, and a search
// while it fills: the tree ends as the last of them says.
TEST_F(MainWindow, NewListNoPenAndSearchDuringTheFillLeaveWhatTheLastSays)
{
    ServeNumberedBooks(8000, /*settle=*/false);
    ServeBooks(kCatalogue);
    EXPECT_EQ(TreeView_GetCount(tree()), 9u);
    EXPECT_EQ(ItemText(TreeView_GetRoot(tree())), L"语文");

    ServeNumberedBooks(8000, /*settle=*/false);
    Status(kStatusNoDevice);
    EXPECT_EQ(TreeView_GetCount(tree()), 0u);
    EXPECT_FALSE(s_dialog->BookTreeBusy());

    ServeNumberedBooks(8000, /*settle=*/false);
    Search(L"课文7999");
    EXPECT_EQ(Selection(), std::vector<std::wstring>{L"/b7999"});
    EXPECT_EQ(TreeView_GetCount(tree()), static_cast<UINT>(8 + 800 + 8000));
    EXPECT_TRUE(TreeView_GetCheckState(tree(), Find(L"课文7999")));
}

TEST_F(MainWindow, TickingAFolderSelectsEveryBookBelowItOnce)
{
    ServeBooks(kCatalogue);
    ClickCheckBox(Find(L"春天.bda"));
    EXPECT_EQ(Selection(), std::vector<std::wstring>{L"/books/a1.bda"});
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON)));

    ClickCheckBox(Find(L"一年级"));
    EXPECT_EQ(Selection(), (std::vector<std::wstring>{L"/books/a1.bda", L"/books/a2.bda", L"/books/a4.bda"}));
    EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(window(), IDC_SELECTION_LIST)), 3);
    EXPECT_NEAR(s_dialog->SpaceBar().Selected() * 1073741824.0, 900.0, 0.01);

    ClickCheckBox(Find(L"一年级"));
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(TreeView_GetCheckState(tree(), Find(L"秋天.bda")));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON)));
}

// The tree control flips a box also on the second click of a double click
// and on Space, without NM_CLICK: each flip is a tick, and the boxes and the
// selection agree after every one.
TEST_F(MainWindow, DoubleClickAndSpaceOnABoxTickLikeAClick)
{
    ServeBooks(kCatalogue);
    auto agree = [](const wchar_t* text, bool selected) {
        HTREEITEM item = Find(text);
        EXPECT_EQ(TreeView_GetCheckState(tree(), item) != 0, selected) << Utf8(text);
    };

    // Two clicks within the double-click time: ticked and unticked again.
    PumpUntil([] { return ::GetTickCount() - s_lastClick > ::GetDoubleClickTime(); });
    CheckBoxPoint(Find(L"春天.bda"));
    SendClicks(2);
    SettleInput();
    EXPECT_TRUE(Selection().empty());
    agree(L"春天.bda", false);

    // Three: ticked, unticked, ticked.
    PumpUntil([] { return ::GetTickCount() - s_lastClick > ::GetDoubleClickTime(); });
    CheckBoxPoint(Find(L"一年级"));
    SendClicks(3);
    SettleInput();
    EXPECT_EQ(Selection(), (std::vector<std::wstring>{L"/books/a1.bda", L"/books/a2.bda", L"/books/a4.bda"}));
    agree(L"一年级", true);
    agree(L"秋天.bda", true);

    // Space on the selected item.
    TreeView_SelectItem(tree(), Find(L"加法.bda"));
    ::SetFocus(tree());
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_SPACE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
    SettleInput();
    EXPECT_EQ(Selection().back(), L"/books/m1.bda");
    agree(L"加法.bda", true);
    ::SendInput(2, keys, sizeof(INPUT));
    SettleInput();
    EXPECT_EQ(Selection().size(), 3u);
    agree(L"加法.bda", false);
}

// A book that the list names twice, or under two folders: its boxes are
// ticked wherever it is exactly while it is selected, and the selection
// holds it once, through clicks on the boxes and the list's "X" buttons.
TEST_F(MainWindow, ABookListedTwiceOrUnderTwoFoldersIsTickedWhereverItIs)
{
    enum Action { kClick, kRemoveRow };
    struct Step {
        Action action;
        const wchar_t* what;  // an item's path, or the server name of a selection row
        std::vector<std::wstring> selection;
        std::vector<std::wstring> ticked;  // of the books' items
    };
    struct Case {
        const char* name;
        std::vector<Book> books;
        std::vector<std::wstring> bookItems;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the same line twice",
         {{L"语文/第一册", L"/s/1", L"1"}, {L"语文/第一册", L"/s/1", L"1"}, {L"语文/第二册", L"/s/2", L"1"}},
         {L"语文/第一册", L"语文/第二册"},
         {{kClick, L"语文", {L"/s/1", L"/s/2"}, {L"语文/第一册", L"语文/第二册"}},
          {kRemoveRow, L"/s/1", {L"/s/2"}, {L"语文/第二册"}},
          {kClick, L"语文/第一册", {L"/s/2", L"/s/1"}, {L"语文/第一册", L"语文/第二册"}},
          {kClick, L"语文/第一册", {L"/s/2"}, {L"语文/第二册"}}}},
        {"one server name under two folders",
         {{L"语文/一年级/第一册", L"/s/1", L"1"}, {L"精选/第一册", L"/S/1", L"1"}, {L"精选/第二册", L"/s/2", L"1"}},
         {L"语文/一年级/第一册", L"精选/第一册", L"精选/第二册"},
         {{kClick, L"精选", {L"/S/1", L"/s/2"}, {L"语文/一年级/第一册", L"精选/第一册", L"精选/第二册"}},
          {kClick, L"语文/一年级/第一册", {L"/s/2"}, {L"精选/第二册"}},
          {kClick, L"精选/第一册", {L"/s/2", L"/S/1"}, {L"语文/一年级/第一册", L"精选/第一册", L"精选/第二册"}},
          {kRemoveRow, L"/S/1", {L"/s/2"}, {L"精选/第二册"}}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetUp();
        ServeBooks(test.books);
        for (const Step& step : test.steps) {
            SCOPED_TRACE(Utf8(step.what));
            if (step.action == kClick) {
                HTREEITEM item = FindPath(step.what);
                ASSERT_NE(item, nullptr);
                ClickCheckBox(item);
            } else {
                const std::vector<std::wstring> rows = Selection();
                const auto row = std::find(rows.begin(), rows.end(), step.what);
                ASSERT_NE(row, rows.end());
                ClickListButton(window(), IDC_SELECTION_LIST, static_cast<int>(row - rows.begin()));
                Settle();
            }
            EXPECT_EQ(Selection(), step.selection);
            EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(window(), IDC_SELECTION_LIST)),
                      static_cast<int>(step.selection.size()));
            std::vector<std::wstring> ticked;
            for (const std::wstring& path : test.bookItems)
                if (TreeView_GetCheckState(tree(), FindPath(path))) ticked.push_back(path);
            EXPECT_EQ(ticked, step.ticked);
        }
    }
}

TEST_F(MainWindow, SearchTicksMatchesOnceAndReportsNothingFound)
{
    ServeBooks(kCatalogue);
    Search(L"  spring SPRING 加法 ");
    EXPECT_EQ(Selection(), (std::vector<std::wstring>{L"/books/a3.bda", L"/books/m1.bda"}));
    EXPECT_TRUE(TreeView_GetCheckState(tree(), Find(L"Spring Song.bda")));

    // A folder that matches ticks its whole subtree.
    Search(L"一年级");
    EXPECT_EQ(Selection(), (std::vector<std::wstring>{L"/books/a1.bda", L"/books/a2.bda", L"/books/a4.bda"}));
    EXPECT_FALSE(TreeView_GetCheckState(tree(), Find(L"Spring Song.bda")));

    Search(L" 没有 ");
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(TreeView_GetCheckState(tree(), Find(L"秋天.bda")));
    EXPECT_NE(Log().find(L"found 0 file(s) with search symbol '没有'.\r\n"), std::wstring::npos);
}

TEST_F(MainWindow, StatusSixEmptiesTreeAndAllLists)
{
    ServeBooks(kCatalogue);
    Search(L"天");
    context().Store().deviceList.AddNew().SetDisplayPath(L"E:/VYR/x.via");
    Status(kStatusDeviceFilesDone);
    ASSERT_FALSE(Selection().empty());
    Status(kStatusNoDevice);
    EXPECT_EQ(TreeView_GetCount(tree()), 0u);
    EXPECT_EQ(s_dialog->ServerListShown().Count(), 0u);
    EXPECT_EQ(context().Store().selectionList.Count(), 0u);
    EXPECT_EQ(s_dialog->DeviceListShown().Count(), 0u);
    EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(window(), IDC_SELECTION_LIST)), 0);
    EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(window(), IDC_DEVICE_LIST)), 0);
}

TEST_F(MainWindow, EventsReachTheLogAndOnlyErrorsTheMessageWindow)
{
    auto raise = [](int code, const wchar_t* text) {
        std::shared_ptr<C_EventMessage> event = MakeEventMessage(code);
        event->SetText(text);
        PostEvent(context(), event);
    };
    raise(22, L"https://h/ver.txt");
    ASSERT_TRUE(PumpUntil([] { return Log().find(L"ver.txt") != std::wstring::npos; }));
    EXPECT_FALSE(::IsWindowVisible(s_dialog->MessageWindow().Handle()));

    raise(21, L"https://h/P1.txt");
    raise(27, L"语文/春天.bda");
    ASSERT_TRUE(PumpUntil([] { return Log().find(L"创建文件 '语文/春天.bda' 失败!") != std::wstring::npos; }));
    EXPECT_NE(Log().find(L"下载文件 'https://h/P1.txt' 失败!\r\n创建文件"), std::wstring::npos);
    EXPECT_TRUE(::IsWindowVisible(s_dialog->MessageWindow().Handle()));
    EXPECT_EQ(s_dialog->MessageWindow().Lines(),
              (std::vector<std::wstring>{L"下载文件 'https://h/P1.txt' 失败!", L"向设备中下载文件 语文/春天.bda 失败!"}));
    ::ShowWindow(s_dialog->MessageWindow().Handle(), SW_HIDE);
}

TEST_F(MainWindow, AReasonFollowsItsEventInTheLogButNotInTheMessageWindow)
{
    const size_t linesBefore = s_dialog->MessageWindow().Lines().size();
    std::shared_ptr<C_EventMessage> event = MakeEventMessage(24);
    event->SetText(L"英语/Deflate64");
    event->SetDetail(L"原因：解压文件 'Deflate64.bda.zip' 失败：压缩包中的文件 'Lesson.bda' 使用了不支持的压缩方式 9 (Deflate64)");
    PostEvent(context(), event);
    ASSERT_TRUE(PumpUntil([] { return Log().find(L"(Deflate64)\r\n") != std::wstring::npos; })) << Utf8(Log());
    EXPECT_NE(Log().find(L"从服务器下载文件 英语/Deflate64 失败，请检查网络连接!\r\n原因：解压文件 'Deflate64.bda.zip' 失败："),
              std::wstring::npos);
    const std::vector<std::wstring>& lines = s_dialog->MessageWindow().Lines();
    ASSERT_EQ(linesBefore + 1, lines.size());
    EXPECT_EQ(L"从服务器下载文件 英语/Deflate64 失败，请检查网络连接!", lines.back());
    ::ShowWindow(s_dialog->MessageWindow().Handle(), SW_HIDE);
}

// The log pane keeps every line of a session, also past the 30,000
// characters an edit control takes unless told otherwise.
TEST_F(MainWindow, LogPaneKeepsEveryLineOfALongSession)
{
    const size_t before = Log().size();
    for (int i = 0; i < 350; ++i) s_dialog->AppendLog(std::to_wstring(i) + L" " + std::wstring(96, L'x'));
    s_dialog->AppendLog(L"设备断开连接");
    const std::wstring log = Log();
    EXPECT_GE(log.size(), before + 35000);
    EXPECT_EQ(L"设备断开连接\r\n", log.substr(log.size() - 8));
    EXPECT_NE(log.find(L"\r\n349 xxx"), std::wstring::npos);
}

// What a server or an archive names reaches the log and the message window
// without the characters that would hide or turn the text around, and no
// longer than a line can show.
TEST_F(MainWindow, TextFromOutsideIsShownCleanAndClipped)
{
    std::shared_ptr<C_EventMessage> event = MakeEventMessage(24);
    event->SetText((L"英语/\x1b[2J\u202Eexe.txt" + std::wstring(3000, L'y')).c_str());
    event->SetDetail(L"原因：服务器回答 HTTP 503 Busy\r\nX-Injected: 1");
    PostEvent(context(), event);
    ASSERT_TRUE(PumpUntil([] { return Log().find(L"X-Injected") != std::wstring::npos; })) << Utf8(Log());
    const std::wstring log = Log();
    EXPECT_EQ(log.find(L'\x1b'), std::wstring::npos);
    EXPECT_EQ(log.find(L'\u202E'), std::wstring::npos);
    EXPECT_NE(log.find(L"原因：服务器回答 HTTP 503 Busy\uFFFD\uFFFDX-Injected: 1\r\n"), std::wstring::npos);
    const size_t line = log.rfind(L"从服务器下载文件 英语/");
    ASSERT_NE(line, std::wstring::npos);
    const size_t end = log.find(L"\r\n", line);
    EXPECT_LE(end - line, kLongestShownText + 1);
    EXPECT_EQ(L'…', log[end - 1]);
    const std::wstring& shown = s_dialog->MessageWindow().Lines().back();
    EXPECT_LE(shown.size(), kLongestShownText + 1);
    EXPECT_EQ(shown.find(L'\x1b'), std::wstring::npos);
    ::ShowWindow(s_dialog->MessageWindow().Handle(), SW_HIDE);
}

// Past its bound the pane drops its oldest lines whole, never the newest.
TEST(LogPaneText, DropsTheOldestLinesPastItsBound)
{
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 0, 300,
                                  200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    PrepareLogPane(edit, 1000);
    for (int i = 0; i < 200; ++i) AppendLogText(edit, L"line " + std::to_wstring(i) + L"\r\n", 1000);
    const std::wstring text = WindowText(edit);
    ::DestroyWindow(edit);
    EXPECT_LE(text.size(), 1000u);
    ASSERT_EQ(0u, text.find(L"line ")) << "a line cut at its start: " << Utf8(text.substr(0, 20));
    // The lines left are the newest, one after the other.
    int expected = std::stoi(text.substr(5));
    for (size_t at = 0; at < text.size(); at = text.find(L"\r\n", at) + 2)
        EXPECT_EQ(L"line " + std::to_wstring(expected++), text.substr(at, text.find(L"\r\n", at) - at));
    EXPECT_EQ(200, expected);
}

TEST_F(MainWindow, EnterAndEscapeDoNotCloseTheWindow)
{
    ::SendMessageW(window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::SendMessageW(window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(window()));
}

TEST_F(MainWindow, LogPaneToggleMovesControlsAndKeepsAnchorsAfterResize)
{
    HWND log = ::GetDlgItem(window(), IDC_LOG_EDIT);
    HWND toggle = ::GetDlgItem(window(), IDC_LOG_TOGGLE);
    HWND list = ::GetDlgItem(window(), IDC_SELECTION_LIST);
    auto bottomOf = [](HWND control) {
        RECT rect;
        ::GetWindowRect(control, &rect);
        return rect.bottom;
    };
    ASSERT_EQ(WindowText(toggle), L">>");
    EXPECT_FALSE(::IsWindowVisible(log));
    long hiddenBottom = bottomOf(list);

    ::SendMessageW(toggle, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(WindowText(toggle), L"<<");
    EXPECT_TRUE(::IsWindowVisible(log));
    RECT logRect;
    ::GetWindowRect(log, &logRect);
    EXPECT_EQ(hiddenBottom - bottomOf(list), logRect.bottom - logRect.top);

    // Growing the window by 100 pixels: the lists end at 80 %, the log pane at 100 %.
    RECT frame;
    ::GetWindowRect(window(), &frame);
    long listBefore = bottomOf(list);
    long logBefore = bottomOf(log);
    ::SetWindowPos(window(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + 100,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(bottomOf(list) - listBefore, 80);
    EXPECT_EQ(bottomOf(log) - logBefore, 100);
    ::SetWindowPos(window(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER);

    ::SendMessageW(toggle, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(WindowText(toggle), L">>");
    EXPECT_FALSE(::IsWindowVisible(log));
    EXPECT_EQ(bottomOf(list), hiddenBottom);
}

namespace {
// Answers the replace question on another thread: records its text, presses "否".
// Answers the replace question "否", after `meanwhile` ran while it was open.
class QuestionAnswerer {
public:
    explicit QuestionAnswerer(std::function<void()> meanwhile = {})
        : m_thread([this, meanwhile] {
              HWND box = WaitForWindow(::GetCurrentProcessId(), L"消息", kTimeoutMs);
              if (box == nullptr) return;
              m_text = WindowText(::GetDlgItem(box, 1019));
              if (meanwhile) meanwhile();
              PressButton(box, 2);
          })
    {
    }
    ~QuestionAnswerer() { Text(); }
    const std::wstring& Text()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_text;
    }

private:
    std::wstring m_text;
    std::thread m_thread;
};

}  // namespace

TEST_F(MainWindow, ReplaceQuestionAnsweredNoDropsTheBooksOnThePen)
{
    ServeBooks(kCatalogue);
    Search(L"春天 加法");
    ASSERT_EQ(Selection(), (std::vector<std::wstring>{L"/books/m1.bda", L"/books/a1.bda"}));
    C_FileDataMgr& pen = context().Store().deviceList;
    pen.AddNew().SetDisplayPath(L"E:/课本点读/春天.via");
    pen.AddNew().SetDisplayPath(L"E:/VYR/春天.via");
    Status(kStatusDeviceFilesDone);
    QuestionAnswerer answerer;
    ::SendMessageW(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON), BM_CLICK, 0, 0);
    EXPECT_EQ(answerer.Text(), L"下列文件已经在设备中存在，是否替换？\r\n0 春天\r\n1 春天\r\n");
    Settle();
    EXPECT_EQ(Selection(), std::vector<std::wstring>{L"/books/m1.bda"});
    EXPECT_FALSE(TreeView_GetCheckState(tree(), Find(L"春天.bda")));
    EXPECT_TRUE(TreeView_GetCheckState(tree(), Find(L"加法.bda")));
    // Without a pen the engine refuses what the answer asked for, and says so.
    EXPECT_TRUE(EndsWithLine(L"未连接点读笔，下载未开始")) << Utf8(Log());
    EXPECT_EQ(s_dialog->Mode(), C_ToolMainUIDlg::kSelectionMode);
}

// The pen goes while the replace question is open: the books it asked about
// went with the pen's lists, the answer starts nothing, and the window goes
// on as it does without a pen.
TEST_F(MainWindow, PenGoneWhileTheReplaceQuestionIsOpenStartsNothing)
{
    ServeBooks(kCatalogue);
    Search(L"春天 加法");
    context().Store().deviceList.AddNew().SetDisplayPath(L"E:/VYR/春天.via");
    Status(kStatusDeviceFilesDone);
    QuestionAnswerer answerer([] { ::SendMessageW(window(), WM_WORK_STATUS, 0, kStatusNoDevice); });
    ::SendMessageW(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON), BM_CLICK, 0, 0);
    EXPECT_FALSE(answerer.Text().empty());
    Settle();
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(EndsWithLine(L"点读笔连接已变动，下载未开始；请重新选择文件")) << Utf8(Log());
    EXPECT_EQ(TreeView_GetCount(tree()), 0u);
    EXPECT_EQ(s_dialog->Mode(), C_ToolMainUIDlg::kSelectionMode);
    EXPECT_EQ(0, context().Certificate().downloadRunning.load());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON)));
}

TEST_F(MainWindow, ListButtonsReactOnlyInSelectionModeWithoutDownload)
{
    ServeBooks(kCatalogue);
    Search(L"秋天 冬天");
    ASSERT_EQ(Selection().size(), 2u);

    // A run goes on after Cancel switched the list back to its buttons: they
    // react only once the run has ended.
    context().Certificate().downloadRunning = 1;
    Status(kStatusDownloadProgress);
    ::SendMessageW(::GetDlgItem(window(), IDC_CANCEL_BUTTON), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(s_dialog->Mode(), C_ToolMainUIDlg::kSelectionMode);
    ClickListButton(window(), IDC_SELECTION_LIST, 0);
    EXPECT_EQ(Selection().size(), 2u) << "ignored while a download runs";
    context().Certificate().downloadRunning = 0;
    Status(kStatusDownloadEnded);

    // A press that the engine refuses leaves the list in selection mode.
    ::SendMessageW(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(s_dialog->Mode(), C_ToolMainUIDlg::kSelectionMode);
    ClickListButton(window(), IDC_SELECTION_LIST, 0);
    Settle();
    EXPECT_EQ(Selection(), std::vector<std::wstring>{L"/books/a2.bda"});
    EXPECT_FALSE(TreeView_GetCheckState(tree(), Find(L"冬天.bda")));
    EXPECT_TRUE(TreeView_GetCheckState(tree(), Find(L"秋天.bda")));
}

namespace {

struct RefusedPress {
    const char* name;
    std::function<void()> arrange;
    int button;
    const wchar_t* line;
};

}  // namespace

// A press that cannot do what its button says is answered at once by a log
// line saying why; the buttons and the list then show what the engine does.
TEST_F(MainWindow, EveryPressThatCannotActSaysWhy)
{
    const RefusedPress presses[] = {
        {"download without a pen", [] {}, IDC_DOWNLOAD_BUTTON, L"未连接点读笔，下载未开始"},
        {"download while the pen is read",
         [] {
             // The arrival work waits for the drives to mount before it looks.
             DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, 1u << 4, 0};
             ::SendMessageW(window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
         },
         IDC_DOWNLOAD_BUTTON, L"正在读取点读笔，下载未开始；请在点读笔中的文件显示后再按下载"},
        {"download while one runs", [] { context().Certificate().downloadRunning = 1; }, IDC_DOWNLOAD_BUTTON,
         L"下载正在进行中，未开始新的下载"},
        {"download without network", [] { context().Certificate().networkAlive = 0; }, IDC_DOWNLOAD_BUTTON,
         L"没有网络连接，下载未开始"},
        {"download with nothing selected", [] { context().Store().selectionList.Clear(); }, IDC_DOWNLOAD_BUTTON,
         L"未选择文件，下载未开始"},
        {"search while a download runs", [] { context().Certificate().downloadRunning = 1; }, IDC_SEARCH_BUTTON,
         L"下载正在进行中，请在下载结束后再搜索"},
        {"search for nothing", [] { ::SetWindowTextW(::GetDlgItem(window(), IDC_SEARCH_EDIT), L"  "); },
         IDC_SEARCH_BUTTON, L"请输入要搜索的文字"},
        {"cancel without a download", [] {}, IDC_CANCEL_BUTTON, L"没有正在进行的下载"},
    };
    ServeBooks(kCatalogue);
    for (const RefusedPress& press : presses) {
        SCOPED_TRACE(press.name);
        Search(L"春天");
        ASSERT_EQ(Selection().size(), 1u);
        press.arrange();
        // Sent as the click itself would: the button may be disabled.
        ::SendMessageW(window(), WM_COMMAND, MAKEWPARAM(press.button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window(), press.button)));
        EXPECT_TRUE(EndsWithLine(press.line)) << Utf8(Log().substr(Log().size() > 200 ? Log().size() - 200 : 0));
        const bool running = context().Certificate().downloadRunning.load() != 0;
        EXPECT_EQ(s_dialog->Mode(), C_ToolMainUIDlg::kSelectionMode);
        EXPECT_EQ(Enabled(IDC_CANCEL_BUTTON), running);
        EXPECT_EQ(Enabled(IDC_SEARCH_BUTTON), !running);
        EXPECT_EQ(::IsWindowEnabled(tree()) != FALSE, !running);
        // What the test set goes back; the device work ends with "no pen".
        context().Certificate().downloadRunning = 0;
        context().Certificate().networkAlive = 1;
        ASSERT_TRUE(PumpUntil([] { return context().DeviceWorksWaiting().load() == 0; }));
        Status(kStatusDownloadEnded);
        ServeBooks(kCatalogue);
    }
}

// The buttons follow the engine's flag with whichever status comes next,
// also when the statuses come in another order than the flag changed.
TEST_F(MainWindow, ButtonsFollowTheEngineWhateverStatusComesNext)
{
    ServeBooks(kCatalogue);
    Search(L"春天");
    context().Certificate().downloadRunning = 1;
    Status(kStatusDownloadStarted);
    EXPECT_FALSE(Enabled(IDC_SEARCH_BUTTON));
    EXPECT_TRUE(Enabled(IDC_CANCEL_BUTTON));
    context().Certificate().downloadRunning = 0;
    Status(kStatusDownloadProgress);
    Status(kStatusDownloadEnded);
    Status(kStatusDownloadProgress);
    EXPECT_EQ(s_dialog->Mode(), C_ToolMainUIDlg::kSelectionMode);
    EXPECT_TRUE(Enabled(IDC_SEARCH_BUTTON));
    EXPECT_FALSE(Enabled(IDC_CANCEL_BUTTON));
    EXPECT_TRUE(Enabled(IDC_DOWNLOAD_BUTTON));
}

// While the replace question is open, failures still reach the log and the
// message window, which stays beneath the question instead of covering it
// (both are centred over the main window at one size); a press of Download
// or Search meanwhile is answered with a line and changes nothing.
TEST_F(MainWindow, TheQuestionStaysInFrontOfFailuresAndPressesWhileItIsOpen)
{
    ServeBooks(kCatalogue);
    Search(L"春天 加法");
    context().Store().deviceList.AddNew().SetDisplayPath(L"E:/VYR/春天.via");
    Status(kStatusDeviceFilesDone);
    HWND box = s_dialog->MessageWindow().Handle();
    bool questionInFront = false;
    bool boxShown = false;
    std::wstring logMeanwhile;
    QuestionAnswerer answerer([&] {
        // The only "消息" dialog shown yet.
        HWND question = WaitForWindow(::GetCurrentProcessId(), L"消息", kTimeoutMs);
        std::shared_ptr<C_EventMessage> event = MakeEventMessage(24);
        event->SetText(L"语文/Missing");
        PostEvent(context(), event);
        const DWORD start = ::GetTickCount();
        while (!(boxShown = ::IsWindowVisible(box) != FALSE) && ::GetTickCount() - start < kTimeoutMs) ::Sleep(20);
        for (HWND below = ::GetWindow(question, GW_HWNDNEXT); below != nullptr; below = ::GetWindow(below, GW_HWNDNEXT))
            if (below == box) questionInFront = true;
        ::SendMessageW(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON), BM_CLICK, 0, 0);
        ::SendMessageW(::GetDlgItem(window(), IDC_SEARCH_BUTTON), BM_CLICK, 0, 0);
        logMeanwhile = Log();
    });
    ::SendMessageW(::GetDlgItem(window(), IDC_DOWNLOAD_BUTTON), BM_CLICK, 0, 0);
    EXPECT_FALSE(answerer.Text().empty());
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(questionInFront) << "the message window covers the question";
    EXPECT_NE(logMeanwhile.find(L"从服务器下载文件 语文/Missing 失败，请检查网络连接!\r\n"), std::wstring::npos);
    EXPECT_EQ(2u, Occurrences(logMeanwhile, L"请先回答是否替换文件的问题\r\n"));
    Settle();
    EXPECT_EQ(Selection(), std::vector<std::wstring>{L"/books/m1.bda"}) << "the answer still counts";
    ::ShowWindow(box, SW_HIDE);
}

// Hundreds of failures at once: every one reaches the log and the one
// message window within seconds, and the window keeps answering meanwhile.
TEST_F(MainWindow, AFloodOfFailuresReachesTheLogInTimeAndTheWindowAnswers)
{
    constexpr int kFailures = 300;
    HWND box = s_dialog->MessageWindow().Handle();
    const size_t before = s_dialog->MessageWindow().Lines().size();
    AnswerWatch answers(window());
    const ULONGLONG start = ::GetTickCount64();
    std::thread raiser([] {
        for (int i = 0; i < kFailures; ++i) {
            std::shared_ptr<C_EventMessage> event = MakeEventMessage(24);
            event->SetText((L"缺书/Flood" + std::to_wstring(i)).c_str());
            event->SetDetail(L"原因：服务器回答 HTTP 404 Not Found");
            PostEvent(context(), event);
        }
    });
    const std::wstring last = L"从服务器下载文件 缺书/Flood" + std::to_wstring(kFailures - 1) + L" 失败";
    EXPECT_TRUE(PumpUntil([&] { return Log().find(last) != std::wstring::npos; }));
    const ULONGLONG took = ::GetTickCount64() - start;
    raiser.join();
    EXPECT_LT(answers.Stop(), 1000u) << "the window stopped answering";
    EXPECT_LT(took, 3000u) << "the failures reached the log late";
    EXPECT_EQ(before + kFailures, s_dialog->MessageWindow().Lines().size());
    EXPECT_TRUE(::IsWindowVisible(box));
    std::fprintf(stderr, "flood of %d failures logged in %llu ms\n", kFailures, took);
    ::ShowWindow(box, SW_HIDE);
}
