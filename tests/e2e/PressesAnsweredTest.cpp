// The installed tool's window tells what the tool does: after pulls and put
// backs, cancels, failures and questions, every press of Download, Search
// and Cancel is answered at once (the run starts, or a log line says why
// not), and the buttons and lists follow each change of the tool's state.
// The real window, a simulated pen and the run's HTTPS server, driven from
// this process as a user would.
#include "ServerDoorway.h"

#include <windows.h>
#include <dbt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "InstallFolder.h"
#include "MessageBoxes.h"
#include "PenFiles.h"
#include "Processes.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "ToolTexts.h"
#include "ToolWindow.h"
#include "Utf8.h"
#include "Waiting.h"
#include "tests/net/TestServers.h"
#include "tool/ui/resource.h"
#include "tool/ui/widgets/WidgetResources.h"

namespace {

using Names = std::vector<std::wstring>;

constexpr DWORD kStartMs = 40000;
constexpr DWORD kRunMs = 120000;
constexpr DWORD kCloseMs = 20000;
// What the user waits for at most after a press or a change of the tool.
constexpr DWORD kAnswerMs = 1000;
// What the window may lag behind a run that ended, however many failures it brought.
constexpr DWORD kLateMs = 3000;
constexpr size_t kSlowBook = 5u << 20;  // two and a half seconds at the throttled rate

const wchar_t kPenBeingRead[] = L"正在读取点读笔，下载未开始；请在点读笔中的文件显示后再按下载";
const wchar_t kPenChangedDuringQuestion[] = L"点读笔连接已变动，下载未开始；请重新选择文件";

std::string Header(const std::string& title) { return BookBytes("header " + title, 700); }

// What the buttons and the tree allow.
struct Controls {
    bool download;
    bool cancel;
    bool search;
    bool tree;
    bool operator==(const Controls& other) const
    {
        return download == other.download && cancel == other.cancel && search == other.search && tree == other.tree;
    }
};

std::ostream& operator<<(std::ostream& out, const Controls& c)
{
    return out << "download " << c.download << ", cancel " << c.cancel << ", search " << c.search << ", tree "
               << c.tree;
}

// A run under way: only Cancel.
constexpr Controls kRunning{false, true, false, false};
// No run, books selected.
constexpr Controls kReady{true, false, true, true};
// No run, nothing selected.
constexpr Controls kNothingSelected{false, false, true, true};

class PressesAnswered : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drive && drive->IsDefined()); }

    void TearDown() override
    {
        if (window == nullptr || !tool.IsRunning()) return;
        ::PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
        DWORD code = 1;
        EXPECT_TRUE(tool.WaitForExit(kCloseMs, &code)) << "the tool did not end after its window was closed";
    }

    void Start(const std::wstring& serverUrl = {})
    {
        ASSERT_TRUE(catalogue.Publish());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kPlacementKey);
        install = std::make_unique<InstallFolder>(InstallSettings{serverUrl.empty() ? catalogue.ServerUrl() : serverUrl,
                                                                  catalogue.VersionUrl(), Catalogue::kVersion, letter,
                                                                  kModelCharacters});
        ASSERT_TRUE(install->IsComplete());
        ASSERT_TRUE(tool.Start(install->Program(), L"", install->Path()));
        window = std::make_unique<ToolWindow>(tool.Id(), kStartMs);
        ASSERT_TRUE(window->IsFound()) << "no main window";
        ASSERT_TRUE(WaitForLog(kPenFound)) << Utf8(Log());
        ASSERT_TRUE(WaitUntil(kStartMs, [this] { return !window->TreePaths().empty(); })) << "the tree stayed empty";
    }

    std::wstring Log() const { return window->Text(IDC_LOG_EDIT); }
    size_t Seen(const std::wstring& line) const { return Occurrences(Log(), line + L"\r\n"); }
    bool WaitForLog(const std::wstring& line, size_t times = 1, DWORD timeoutMs = kStartMs) const
    {
        return WaitUntil(timeoutMs, [&] { return Seen(line) >= times; });
    }

    Controls Shown() const
    {
        return {window->IsEnabled(IDC_DOWNLOAD_BUTTON), window->IsEnabled(IDC_CANCEL_BUTTON),
                window->IsEnabled(IDC_SEARCH_BUTTON), window->IsEnabled(IDC_BOOK_TREE)};
    }
    Controls ShownSoon(const Controls& expected, DWORD timeoutMs = kAnswerMs) const
    {
        return WaitForValue(timeoutMs, expected, [this] { return Shown(); });
    }

    void Search(const std::wstring& words, int found)
    {
        ASSERT_TRUE(window->Type(IDC_SEARCH_EDIT, words));
        ASSERT_TRUE(window->Press(IDC_SEARCH_BUTTON));
        ASSERT_EQ(found, WaitForValue(kAnswerMs, found, [this] { return window->ListCount(IDC_SELECTION_LIST); }));
    }

    // Presses Download, which starts the run within the press: when the
    // click has been handled only Cancel is left (a run of small books may
    // end right after, so this is read at once).
    void DownloadStarts()
    {
        ASSERT_TRUE(window->Press(IDC_DOWNLOAD_BUTTON));
        EXPECT_EQ(kRunning, Shown()) << Utf8(LastLines());
    }

    // The run has ended when Cancel is disabled again.
    void WaitForRunEnd(DWORD timeoutMs = kRunMs) const
    {
        ASSERT_TRUE(WaitUntil(timeoutMs, [this] { return !window->IsEnabled(IDC_CANCEL_BUTTON); }))
            << "the run did not end";
    }

    bool WaitForDeviceList(Names names, DWORD timeoutMs = kStartMs) const
    {
        std::sort(names.begin(), names.end());
        return WaitUntil(timeoutMs, [&] {
            Names shown = window->ListColumn(IDC_DEVICE_LIST, 0);
            std::sort(shown.begin(), shown.end());
            return shown == names;
        });
    }

    // Whether the first selection row's bar shows some progress, read from the screen.
    bool ProgressShown() const
    {
        const RECT cell = window->CellOnScreen(IDC_SELECTION_LIST, 0, 1);
        const POINT point{cell.left + kBarInset, cell.top + kBarInset};
        return cell.right - cell.left > 2 * kBarInset && ToolWindow::ScreenPixel(point) == kProgressFill;
    }

    std::wstring LastLines() const
    {
        const std::wstring log = Log();
        return log.substr(log.size() > 400 ? log.size() - 400 : 0);
    }

    // The visible "消息" dialogs, topmost first.
    std::vector<HWND> Dialogs() const { return window->MessageDialogs(); }
    static std::wstring DialogText(HWND dialog) { return WindowText(::GetDlgItem(dialog, IDC_WIDGET_TEXT)); }

    void PullPen()
    {
        ASSERT_TRUE(drive->Remove());
        ASSERT_TRUE(window->SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter));
    }
    void PlugPenIn()
    {
        drive.emplace(letter, pen.Path());
        ASSERT_TRUE(drive->IsDefined());
        ASSERT_TRUE(window->SendDeviceChange(DBT_DEVICEARRIVAL, letter));
    }
    void PutOnPen(const std::wstring& title, const std::string& bytes) const
    {
        ::CreateDirectoryW((pen / L"VYR").c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(pen / (L"VYR\\" + title + L".via"), bytes));
    }

    ScratchFolder pen;
    const wchar_t letter = FreeDriveLetter();
    std::optional<RemovableDrive> drive{std::in_place, letter, pen.Path()};
    Catalogue catalogue{kModel};
    std::unique_ptr<InstallFolder> install;
    ChildProcess tool;
    std::unique_ptr<ToolWindow> window;
};

// After a pull the pen is put back while the tool looks for it again: a
// press of Download then says that the pen is being read, instead of doing
// nothing. Once the pen's lists are back the next press starts at once and
// the pen's list shows the book within seconds of the run's end.
TEST_F(PressesAnswered, APressWhileThePutBackPenIsReadSaysSoAndTheNextStarts)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"quick", L"语文/Quick", Header("Quick"), BookBytes("Quick", 3000)).empty());
    Start();
    Search(L"quick", 1);
    EXPECT_EQ(kReady, ShownSoon(kReady));

    const size_t changes = Seen(kChangeSeen);
    const size_t found = Seen(kPenFound);
    PullPen();
    // The removal work has begun: it found the drive gone and looks again.
    ASSERT_TRUE(WaitForLog(kChangeSeen, changes + 1));
    PlugPenIn();
    const size_t refusals = Seen(kPenBeingRead);
    ASSERT_TRUE(window->Press(IDC_DOWNLOAD_BUTTON));
    EXPECT_TRUE(WaitForLog(kPenBeingRead, refusals + 1, kAnswerMs)) << "the press was not answered: "
                                                                    << Utf8(LastLines());
    EXPECT_TRUE(window->IsEnabled(IDC_SEARCH_BUTTON));
    EXPECT_FALSE(window->IsEnabled(IDC_CANCEL_BUTTON));

    // The put-back pen is shown again with its book list; its selection went with the old lists.
    ASSERT_TRUE(WaitForLog(kPenFound, found + 1));
    ASSERT_TRUE(WaitUntil(kStartMs, [this] { return !window->TreePaths().empty(); }));
    EXPECT_EQ(0, window->ListCount(IDC_SELECTION_LIST));
    EXPECT_EQ(kNothingSelected, ShownSoon(kNothingSelected));

    Search(L"quick", 1);
    DownloadStarts();
    WaitForRunEnd();
    EXPECT_EQ(kReady, ShownSoon(kReady));
    EXPECT_TRUE(WaitForDeviceList({L"Quick.via"}, kLateMs)) << "the pen's list lags behind";
}

// Pulls, put backs and presses of Download in several orders and timings:
// each press is answered within a second (the run starts, or the log says
// why not), and the tool always ends showing the pen with a Download that works.
TEST_F(PressesAnswered, EveryOrderOfPullPutBackAndPressIsAnswered)
{
    // A book of its own per order, so that no press asks the replace question.
    for (int i = 0; i < 4; ++i) {
        const std::wstring title = L"Quick" + std::to_wstring(i);
        ASSERT_FALSE(catalogue.AddPlainBook(L"quick" + std::to_wstring(i), L"语文/" + title,
                                            Header(Utf8(title)), BookBytes(Utf8(title), 3000))
                         .empty());
    }
    Start();
    struct Order {
        const char* name;
        bool waitForTheRemovalWork;  // put back once the tool began to look again
        bool pressBeforePutBack;
    };
    const Order orders[] = {
        {"put back at once, then pressed", false, false},
        {"pressed while gone, put back at once", false, true},
        {"pressed while the tool looks again, then put back", true, true},
        {"put back while the tool looks again, then pressed", true, false},
    };
    Names written;
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        const std::wstring book = L"quick" + std::to_wstring(written.size());
        written.push_back(L"Quick" + std::to_wstring(written.size()) + L".via");
        Search(book, 1);
        const size_t changes = Seen(kChangeSeen);
        const size_t found = Seen(kPenFound);
        PullPen();
        if (order.waitForTheRemovalWork) {
            ASSERT_TRUE(WaitForLog(kChangeSeen, changes + 1));
        }
        if (!order.pressBeforePutBack) PlugPenIn();
        const std::wstring before = Log();
        ASSERT_TRUE(window->Press(IDC_DOWNLOAD_BUTTON));
        const bool started = Shown() == kRunning;
        EXPECT_TRUE(started || WaitUntil(kAnswerMs, [&] { return Log().size() > before.size(); }))
            << "the press was not answered: " << Utf8(LastLines());
        if (order.pressBeforePutBack) PlugPenIn();
        // Whatever became of the press, the tool ends showing the pen and its books.
        WaitForRunEnd();
        ASSERT_TRUE(WaitForLog(kPenFound, found + 1));
        ASSERT_TRUE(WaitUntil(kStartMs, [this] { return !window->TreePaths().empty(); }));
        if (!FileExists(pen / (L"VYR\\" + written.back()))) {
            if (window->ListCount(IDC_SELECTION_LIST) == 0) Search(book, 1);
            EXPECT_EQ(kReady, ShownSoon(kReady, kStartMs));
            DownloadStarts();
            WaitForRunEnd();
        }
        Search(book, 1);
        EXPECT_EQ(kReady, ShownSoon(kReady));
        EXPECT_TRUE(WaitForDeviceList(written, kLateMs)) << "the pen's list lags behind";
    }
}

// Cancel, Download again at once, a pull during that run and a put back:
// after each step the buttons show within a second what the tool does, the
// running book shows its progress, and the pen's list follows the pen.
TEST_F(PressesAnswered, CancelDownloadAgainPullAndPutBackKeepTheButtonsTrue)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"slow", L"数学/Slow", Header("Slow"), BookBytes("Slow", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    Start();
    Search(L"slow", 1);
    DownloadStarts();
    EXPECT_TRUE(WaitUntil(kStartMs, [this] { return ProgressShown(); })) << "no progress shown";

    ASSERT_TRUE(window->Press(IDC_CANCEL_BUTTON));
    EXPECT_EQ(kReady, ShownSoon(kReady)) << "the cancelled run did not end within a second";

    DownloadStarts();
    EXPECT_TRUE(WaitUntil(kStartMs, [this] { return ProgressShown(); })) << "the second run shows no progress";

    const size_t gone = Seen(kPenGone);
    const size_t found = Seen(kPenFound);
    PullPen();
    EXPECT_FALSE(ShownSoon(kReady).cancel) << "the run did not end when the pen went";
    ASSERT_TRUE(WaitForLog(kPenGone, gone + 1));
    EXPECT_EQ(0, window->ListCount(IDC_SELECTION_LIST));
    EXPECT_EQ(0, window->ListCount(IDC_DEVICE_LIST));
    EXPECT_EQ(kNothingSelected, ShownSoon(kNothingSelected));

    PlugPenIn();
    ASSERT_TRUE(WaitForLog(kPenFound, found + 1));
    ASSERT_TRUE(WaitUntil(kStartMs, [this] { return !window->TreePaths().empty(); }));
    Search(L"slow", 1);
    DownloadStarts();
    WaitForRunEnd();
    EXPECT_EQ(kReady, ShownSoon(kReady));
    EXPECT_TRUE(WaitForDeviceList({L"Slow.via"}, kLateMs)) << "the pen's list lags behind";
}

// Failures of a run fill the message window; then the replace question is
// asked while the pen is pulled and put back and the book list, through a
// server that went away, fails: its failure reaches the log and the message
// window at once, the message window stays beneath the question, and the
// answer says that nothing started because the pen changed.
TEST_F(PressesAnswered, TheQuestionStaysInFrontOfFailuresAndItsAnswerSaysWhatBecameOfThePress)
{
    constexpr size_t kMissing = 40;
    for (size_t i = 0; i < kMissing; ++i)
        catalogue.ListMissingBook(L"m" + std::to_wstring(i), L"缺书/Missing" + std::to_wstring(i), 3608);
    ASSERT_FALSE(catalogue.AddPlainBook(L"kept", L"语文/Kept", Header("Kept"), BookBytes("Kept", 3000)).empty());
    PutOnPen(L"Kept", "an older Kept");
    ServerDoorway doorway(static_cast<unsigned short>(std::stoul(EnvironmentText(L"VYR3_HTTPS_PORT"))));
    ASSERT_TRUE(doorway.IsOpen());
    Start(L"https://localhost:" + std::to_wstring(doorway.Port()) + catalogue.ServerPath());

    Search(L"missing", static_cast<int>(kMissing));
    DownloadStarts();
    WaitForRunEnd();
    // Every failure is in the log within seconds of the run's end, however many came at once.
    const std::wstring last = BookFailedLine(L"缺书/Missing" + std::to_wstring(kMissing - 1));
    EXPECT_TRUE(WaitForLog(last, 1, kLateMs)) << "the failures reach the log late";
    EXPECT_EQ(kMissing, Occurrences(Log(), L"从服务器下载文件 缺书/Missing"));
    ASSERT_EQ(1u, Dialogs().size()) << "the failures are in the one message window";
    EXPECT_EQ(kMissing, Occurrences(DialogText(Dialogs().front()), L"失败"));

    // The server goes away; the question is asked about the book on the pen.
    doorway.Close();
    Search(L"kept", 1);
    ASSERT_TRUE(window->PressLater(IDC_DOWNLOAD_BUTTON));
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        for (HWND dialog : Dialogs())
            if (DialogText(dialog).find(kReplaceQuestion) == 0) question = dialog;
        return question != nullptr;
    })) << "no replace question";
    EXPECT_EQ(question, Dialogs().front()) << "the question is hidden behind the message window";

    const size_t gone = Seen(kPenGone);
    const size_t listFailures = Seen(L"下载文件 'https://localhost:" + std::to_wstring(doorway.Port()));
    PullPen();
    ASSERT_TRUE(WaitForLog(kPenGone, gone + 1));
    PlugPenIn();
    // The put-back pen's book list cannot be fetched: that failure shows at once.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        return Occurrences(Log(), L"下载文件 'https://localhost:" + std::to_wstring(doorway.Port())) > listFailures;
    })) << Utf8(LastLines());
    ASSERT_TRUE(WaitUntil(kAnswerMs, [&] {
        return Occurrences(DialogText(Dialogs().back()), L"下载文件 'https://localhost:") > 0;
    })) << "the failure did not reach the message window";
    EXPECT_EQ(question, Dialogs().front()) << "a failure covered the open question";

    const size_t said = Seen(kPenChangedDuringQuestion);
    ASSERT_TRUE(PressButton(question, IDOK));
    EXPECT_TRUE(WaitForLog(kPenChangedDuringQuestion, said + 1, kAnswerMs)) << Utf8(LastLines());
    EXPECT_TRUE(WaitForWindowGone(question, kStartMs));
    EXPECT_EQ(kNothingSelected, ShownSoon(kNothingSelected));
    EXPECT_TRUE(WaitForDeviceList({L"Kept.via"}));
}

}  // namespace
