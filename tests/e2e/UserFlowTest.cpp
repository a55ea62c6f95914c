// The user's flow through the real programs: the installed tool with its
// plug-in framework and device components, a simulated pen on a
// folder-backed removable drive, and the run's HTTPS server with a client
// certificate. The test works the window as a user would and checks what
// lands on the pen and what the window shows.
#include "ServerDoorway.h"

#include <windows.h>
#include <dbt.h>
#include <psapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Catalogue.h"
#include "CopyHold.h"
#include "InstallFolder.h"
#include "MessageBoxes.h"
#include "PenFiles.h"
#include "Processes.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "ThreadHold.h"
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
constexpr size_t kLargeBook = 24u << 20;
constexpr size_t kSlowBook = 5u << 20;  // two and a half seconds at the throttled rate

// The bytes the book archive fixtures hold (tests/net/make_book_archives.py).
std::string FixtureContent(const std::string& kind, const std::string& name, size_t size)
{
    const std::string seed = kind + ":" + name + ";";
    std::string content;
    while (content.size() < size) content += seed;
    content.resize(size);
    return content;
}

std::wstring Fixture(const std::wstring& name) { return TestProgramDirectory() + L"book-fixtures\\" + name; }
// Archives made with the zip tools users have (tests/net/make_tool_archives.py).
std::wstring ToolArchive(const std::wstring& name) { return TestProgramDirectory() + L"tool-archives\\" + name; }

std::string Header(const std::string& title) { return BookBytes("header " + title, 700); }

// Asks the window from a thread of its own, every few tens of milliseconds,
// whether it answers, and keeps the longest wait for an answer.
class AnswerWatch {
public:
    static constexpr DWORD kLimitMs = 10000;

    explicit AnswerWatch(HWND window)
        : m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this, window] {
              do {
                  const ULONGLONG start = ::GetTickCount64();
                  DWORD_PTR result = 0;
                  const bool answered =
                      ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kLimitMs, &result) != 0;
                  const ULONGLONG waited = answered ? ::GetTickCount64() - start : kLimitMs;
                  if (waited > m_longest) m_longest = waited;
              } while (::WaitForSingleObject(m_stop.get(), 20) == WAIT_TIMEOUT);
          })
    {
    }
    ~AnswerWatch()
    {
        ::SetEvent(m_stop.get());
        m_thread.join();
    }
    ULONGLONG Longest() const { return m_longest; }

private:
    UniqueKernelHandle m_stop;
    std::atomic<ULONGLONG> m_longest{0};
    std::thread m_thread;
};

// A pen on a free drive letter, a catalogue for its model, and the tool
// installed in a folder of its own; the test starts the tool once it has
// filled the catalogue and the pen.
class UserFlow : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drive && drive->IsDefined()); }

    // The program ends as it does when the user closes its window.
    void TearDown() override
    {
        if (window == nullptr || !tool.IsRunning()) return;
        ::PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
        DWORD code = 1;
        EXPECT_TRUE(tool.WaitForExit(kCloseMs, &code)) << "the tool did not end after its window was closed";
        EXPECT_EQ(0u, code);
    }

    // Starts the installed tool and waits until it found the pen and shows
    // the books of its model.
    void Start(const std::wstring& serverUrl = {}, const std::wstring& versionUrl = {})
    {
        ASSERT_TRUE(catalogue.Publish());
        // As freshly installed: no window placement saved by an earlier run,
        // so the window opens whole on the screen.
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kPlacementKey);
        install = std::make_unique<InstallFolder>(InstallSettings{serverUrl.empty() ? catalogue.ServerUrl() : serverUrl,
                                                                  versionUrl.empty() ? catalogue.VersionUrl() : versionUrl,
                                                                  Catalogue::kVersion, letter, kModelCharacters});
        ASSERT_TRUE(install->IsComplete());
        ASSERT_TRUE(tool.Start(install->Program(), L"", install->Path()));
        window = std::make_unique<ToolWindow>(tool.Id(), kStartMs);
        ASSERT_TRUE(window->IsFound()) << "no main window";
        ASSERT_TRUE(WaitForLog(kPenFound)) << Utf8(Log());
        ASSERT_TRUE(WaitUntil(kStartMs, [this] { return !window->TreePaths().empty(); })) << "the tree stayed empty";
    }

    std::wstring Log() const { return window->Text(IDC_LOG_EDIT); }
    bool WaitForLog(const std::wstring& line, size_t times = 1) const
    {
        return WaitUntil(kStartMs, [&] { return Occurrences(Log(), line + L"\r\n") >= times; });
    }
    bool WaitForLogPart(const std::wstring& part) const
    {
        return WaitUntil(kStartMs, [&] { return Log().find(part) != std::wstring::npos; });
    }

    // What the window shows, once it shows `expected` or the time is up.
    Names TreeSoon(const Names& expected) const
    {
        return WaitForValue(kStartMs, expected, [this] { return window->TreePaths(); });
    }
    Names CheckedSoon(const Names& expected) const
    {
        return WaitForValue(kStartMs, expected, [this] { return window->CheckedTreePaths(); });
    }
    Names ListSoon(int listId, const Names& expected) const
    {
        return WaitForValue(kStartMs, expected, [this, listId] { return window->ListColumn(listId, 0); });
    }
    int ListCountSoon(int listId, int expected) const
    {
        return WaitForValue(kStartMs, expected, [this, listId] { return window->ListCount(listId); });
    }
    bool EnabledSoon(int controlId, bool expected) const
    {
        return WaitForValue(kStartMs, expected, [this, controlId] { return window->IsEnabled(controlId); });
    }

    void Search(const std::wstring& words) const
    {
        ASSERT_TRUE(window->Type(IDC_SEARCH_EDIT, words));
        ASSERT_TRUE(window->Press(IDC_SEARCH_BUTTON));
    }

    // Presses Download when no book on the pen would be replaced.
    void Download() const
    {
        ASSERT_TRUE(EnabledSoon(IDC_DOWNLOAD_BUTTON, true));
        ASSERT_TRUE(window->Press(IDC_DOWNLOAD_BUTTON));
    }

    // Presses Download and answers the replace question it asks; returns its text.
    std::wstring DownloadAnswering(int button) const
    {
        EXPECT_TRUE(window->PressLater(IDC_DOWNLOAD_BUTTON));
        HWND question = nullptr;
        EXPECT_TRUE(WaitUntil(kStartMs, [&] { return (question = window->MessageDialog()) != nullptr; }))
            << "no replace question";
        if (question == nullptr) return {};
        const std::wstring text = WindowText(::GetDlgItem(question, IDC_WIDGET_TEXT));
        EXPECT_FALSE(::IsWindowEnabled(window->Handle())) << "the question must be modal";
        EXPECT_TRUE(PressButton(question, button));
        EXPECT_TRUE(WaitForWindowGone(question, kStartMs));
        // The rest of the press runs before the window takes the next message.
        window->Sync();
        return text;
    }

    // The run has ended when Cancel is disabled again.
    void WaitForRunEnd() const
    {
        ASSERT_TRUE(WaitUntil(kRunMs, [this] { return !window->IsEnabled(IDC_CANCEL_BUTTON); })) << "the run did not end";
        EXPECT_TRUE(tool.IsRunning());
    }

    bool WaitForDeviceList(Names names) const
    {
        std::sort(names.begin(), names.end());
        return WaitUntil(kStartMs, [&] {
            Names shown = window->ListColumn(IDC_DEVICE_LIST, 0);
            std::sort(shown.begin(), shown.end());
            return shown == names;
        });
    }

    // The message window's text; empty while it is hidden.
    std::wstring MessageWindowText() const
    {
        HWND dialog = window->MessageDialog();
        return dialog != nullptr ? WindowText(::GetDlgItem(dialog, IDC_WIDGET_TEXT)) : std::wstring();
    }

    // Whether the progress bar of a selection row is filled at `part` of its
    // width, read from the screen along the bar's top inner line, which the
    // centred caption leaves free.
    bool BarFilledAt(int row, double part) const
    {
        const RECT cell = window->CellOnScreen(IDC_SELECTION_LIST, row, 1);
        const int left = cell.left + kBarInset;
        const int width = cell.right - kBarInset - left;
        const POINT point{left + std::min(width - 1, static_cast<int>(part * width)), cell.top + kBarInset};
        const HWND list = ::GetDlgItem(window->Handle(), IDC_SELECTION_LIST);
        EXPECT_EQ(list, ::WindowFromPoint(point)) << "the bar is hidden from view";
        return width > 0 && ToolWindow::ScreenPixel(point) == kProgressFill;
    }

    std::wstring OnPen(const std::wstring& title) const { return pen / (L"VYR\\" + title + L".via"); }
    Names PenBooks() const { return FilesEndingWith(pen / L"VYR\\", L".via"); }
    void PutOnPen(const std::wstring& title, const std::string& bytes) const
    {
        ::CreateDirectoryW((pen / L"VYR").c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(OnPen(title), bytes));
    }

    // Starts the tool and a download of the book "large" the test listed, and
    // returns once its copy onto the pen has begun under its partial name.
    void StartCopyingLargeOntoPen()
    {
        ASSERT_TRUE(::CreateDirectoryW((pen / L"VYR").c_str(), nullptr));
        FileCreationWatch penBooks(pen / L"VYR");
        ASSERT_TRUE(penBooks.IsWatching());
        Start();
        Search(L"large");
        Download();
        ASSERT_TRUE(penBooks.WaitFor(L"Large.via.part", kRunMs)) << "the copy onto the pen never began";
    }

    // Pulls the pen out and tells the window, as the platform would.
    void PullPen()
    {
        ASSERT_TRUE(drive->Remove());
        ASSERT_TRUE(window->SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter));
    }
    void PlugPenIn() { PlugPenIn(pen.Path()); }
    // Puts a pen whose files are in `folder` at the pen's letter.
    void PlugPenIn(const std::wstring& folder)
    {
        drive.emplace(letter, folder);
        ASSERT_TRUE(drive->IsDefined());
        ASSERT_TRUE(window->SendDeviceChange(DBT_DEVICEARRIVAL, letter));
    }

    ScratchFolder pen;
    const wchar_t letter = FreeDriveLetter();
    std::optional<RemovableDrive> drive{std::in_place, letter, pen.Path()};
    Catalogue catalogue{kModel};
    std::unique_ptr<InstallFolder> install;
    ChildProcess tool;
    std::unique_ptr<ToolWindow> window;
};

TEST_F(UserFlow, PenFoundAtStartShowsItsBooksAndTheBookListOfItsModel)
{
    PutOnPen(L"Old", Header("Old") + "old data");
    ASSERT_FALSE(catalogue.AddPlainBook(L"lesson1", L"语文/一年级/Lesson1", Header("Lesson1"), "1").empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"lesson2", L"语文/二年级/Lesson2", Header("Lesson2"), "2").empty());
    ASSERT_TRUE(catalogue.AddZippedBook(L"three", L"英语/Three", Fixture(L"three.bhd.zip"), Fixture(L"three.bda.zip")));
    Start();

    const std::wstring log = Log();
    EXPECT_NE(std::wstring::npos, log.find(std::wstring(kChangeSeen) + L"\r\n" + kPenFound + L"\r\n")) << Utf8(log);
    EXPECT_EQ(0u, Occurrences(log, L"失败")) << Utf8(log);
    const Names tree = {L"语文", L"语文/一年级", L"语文/一年级/Lesson1", L"语文/二年级", L"语文/二年级/Lesson2", L"英语",
                        L"英语/Three"};
    EXPECT_EQ(tree, TreeSoon(tree));
    EXPECT_TRUE(WaitForDeviceList({L"Old.via"}));
    EXPECT_FALSE(window->IsEnabled(IDC_DOWNLOAD_BUTTON)) << "nothing is selected yet";

    Search(L"  LESSON  ");
    const Names lessons = {L"语文/一年级/Lesson1", L"语文/二年级/Lesson2"};
    EXPECT_EQ(lessons, CheckedSoon(lessons));
    EXPECT_EQ(lessons, ListSoon(IDC_SELECTION_LIST, lessons));
    EXPECT_TRUE(EnabledSoon(IDC_DOWNLOAD_BUTTON, true));

    Search(L"nothing");
    EXPECT_TRUE(WaitForLog(L"found 0 file(s) with search symbol 'nothing'.")) << Utf8(Log());
    EXPECT_EQ(0, ListCountSoon(IDC_SELECTION_LIST, 0));
    EXPECT_EQ(Names{}, CheckedSoon(Names{}));
    EXPECT_FALSE(EnabledSoon(IDC_DOWNLOAD_BUTTON, false));
}

// A plain book of tens of megabytes and a zipped book whose archives hold
// three pairs and a header without data; then the same books once more.
TEST_F(UserFlow, PlainAndZippedBooksLandOnThePenAndCanBeFetchedAgain)
{
    const std::string largeHeader = Header("Large");
    ASSERT_FALSE(catalogue.AddPlainBook(L"large", L"语文/Large", largeHeader, BookBytes("Large", kLargeBook)).empty());
    ASSERT_TRUE(catalogue.AddZippedBook(L"three", L"英语/Three", Fixture(L"three.bhd.zip"), Fixture(L"three.bda.zip")));
    Start();

    Search(L"large three");
    ASSERT_EQ(2, ListCountSoon(IDC_SELECTION_LIST, 2));
    PROCESS_MEMORY_COUNTERS before{};
    ASSERT_TRUE(::GetProcessMemoryInfo(tool.Handle(), &before, sizeof before));
    Download();
    WaitForRunEnd();
    PROCESS_MEMORY_COUNTERS after{};
    ASSERT_TRUE(::GetProcessMemoryInfo(tool.Handle(), &after, sizeof after));
    EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, size_t{16} << 20) << "the book was not streamed";

    const Names written = {L"B.via", L"C.via", L"Large.via", L"a.via"};
    EXPECT_TRUE(WaitForDeviceList(written));
    EXPECT_EQ(written, PenBooks()) << "the header without data gives no book";
    EXPECT_TRUE(IsBook(OnPen(L"Large"), largeHeader, catalogue.File(L"large.bda")));
    const struct {
        const char* header;
        const char* data;
        size_t size;
    } pairs[] = {{"A", "a", 5000}, {"B", "B", 6000}, {"C", "C", 7000}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(FixtureContent("header", pair.header, 608) + FixtureContent("data", pair.data, pair.size),
                  ReadFileBytes(OnPen(std::wstring(pair.data, pair.data + 1))))
            << pair.data;
    }
    EXPECT_EQ(Names{}, FilesNamedLike(install->Temp(L""), L".bhd")) << "headers are not kept";
    EXPECT_EQ(L"", MessageWindowText());

    // The second run: the data is no longer served and the header changed,
    // so only reused data files and fresh headers give these books.
    ASSERT_TRUE(::DeleteFileW(catalogue.File(L"large.bda").c_str()));
    ASSERT_TRUE(::DeleteFileW(catalogue.File(L"three.bda.zip").c_str()));
    const std::string newHeader = Header("Large, second edition");
    ASSERT_TRUE(WriteFileBytes(catalogue.File(L"large.bhd"), newHeader));
    for (const std::wstring& name : written) ASSERT_TRUE(::DeleteFileW((pen / (L"VYR\\" + name)).c_str()));

    Search(L"large three");
    ASSERT_EQ(2, ListCountSoon(IDC_SELECTION_LIST, 2));
    // The window still lists the books it wrote, so it asks before replacing.
    EXPECT_EQ(std::wstring(kReplaceQuestion) + L"\r\n0 large\r\n", DownloadAnswering(IDOK));
    WaitForRunEnd();
    EXPECT_TRUE(WaitForDeviceList(written));
    EXPECT_EQ(written, PenBooks());
    EXPECT_TRUE(IsBook(OnPen(L"Large"), newHeader, install->Temp(L"Large.bda")));
    EXPECT_TRUE(IsBook(OnPen(L"a"), FixtureContent("header", "A", 700), install->Temp(L"Three.bda\\a.bda")));
    EXPECT_EQ(0u, Occurrences(Log(), L"失败")) << Utf8(Log());
}

TEST_F(UserFlow, CancelDuringTheDataTransferKeepsThePartAndTheNextRunFetchesAgain)
{
    const std::string header = Header("Slow");
    ASSERT_FALSE(catalogue.AddPlainBook(L"slow", L"语文/Slow", header, BookBytes("Slow", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    Start();
    Search(L"slow");
    Download();
    // The part lies in the book's own folder, made when the book starts.
    const auto part = [this] { return install->Temp(L"Slow.bda.tmp"); };
    ASSERT_TRUE(WaitUntil(kRunMs, [&] { return SizeOf(part()) > 0; })) << "the data transfer did not start";
    ASSERT_TRUE(window->Press(IDC_CANCEL_BUTTON));
    WaitForRunEnd();

    EXPECT_TRUE(EnabledSoon(IDC_DOWNLOAD_BUTTON, true));
    EXPECT_TRUE(FileExists(part()));
    EXPECT_LT(SizeOf(part()), kSlowBook);
    EXPECT_FALSE(FileExists(install->Temp(L"Slow.bda")));
    EXPECT_EQ(Names{}, PenBooks());
    // A cancel is no failure of the book; the book it left off the pen is named, once.
    EXPECT_EQ(1u, Occurrences(Log(), BookFailedLine(L"语文/Slow"))) << Utf8(Log());
    EXPECT_EQ(1u, Occurrences(Log(), L"下载已取消")) << Utf8(Log());
    EXPECT_EQ(1u, Occurrences(Log(), L"失败")) << Utf8(Log());

    Download();
    WaitForRunEnd();
    EXPECT_TRUE(WaitForDeviceList({L"Slow.via"}));
    EXPECT_TRUE(IsBook(OnPen(L"Slow"), header, catalogue.File(L"slow.bda")));
    EXPECT_FALSE(FileExists(part()));
}

// The pen pulled out while the book is copied onto it, and, once it is back,
// while the data of the next book arrives: no book file is left half
// written, and the tool goes on.
TEST_F(UserFlow, PenPulledOutStopsTheRunWithoutAHalfBookAndTheToolGoesOn)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"large", L"语文/Large", Header("Large"), BookBytes("Large", kLargeBook)).empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"slow", L"数学/Slow", Header("Slow"), BookBytes("Slow", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    // The copy goes to a name of its own until the book is complete; the
    // tool is held as it creates it, while the pen is pulled.
    ASSERT_NO_FATAL_FAILURE(StartCopyingLargeOntoPen());
    {
        ProcessHold held(tool.Handle());
        ASSERT_TRUE(held.Holds());
        ASSERT_TRUE(FileExists(pen / L"VYR\\Large.via.part")) << "the copy ended before the tool was held";
        ASSERT_TRUE(drive->Remove());
    }
    ASSERT_TRUE(window->SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter));
    WaitForRunEnd();
    EXPECT_TRUE(WaitForLog(kPenGone));
    EXPECT_EQ(Names{}, PenBooks());
    // A pulled pen is no write failure; the book it left off the pen is named, once.
    EXPECT_TRUE(WaitForLogPart(L"设备已断开")) << Utf8(Log());
    EXPECT_EQ(0u, Occurrences(Log(), L"创建文件")) << Utf8(Log());
    EXPECT_EQ(1u, Occurrences(Log(), BookFailedLine(L"语文/Large"))) << Utf8(Log());
    EXPECT_EQ(Names{}, TreeSoon(Names{}));
    EXPECT_EQ(0, ListCountSoon(IDC_DEVICE_LIST, 0));

    PlugPenIn();
    ASSERT_TRUE(WaitForLog(kPenFound, 2));
    ASSERT_TRUE(WaitUntil(kStartMs, [this] { return !window->TreePaths().empty(); }));
    Search(L"slow");
    Download();
    ASSERT_TRUE(WaitUntil(kRunMs, [&] { return SizeOf(install->Temp(L"Slow.bda.tmp")) > 0; }));
    PullPen();
    WaitForRunEnd();
    EXPECT_TRUE(WaitForLog(kPenGone, 2));
    EXPECT_EQ(Names{}, PenBooks());
    EXPECT_TRUE(FileExists(install->Temp(L"Slow.bda.tmp")));
    EXPECT_FALSE(FileExists(install->Temp(L"Slow.bda")));

    PlugPenIn();
    EXPECT_TRUE(WaitForLog(kPenFound, 3));
}

// A long session with a backlog of failures in the message window: the user
// presses Download again and pulls the pen, then puts it back, after the tool
// saw it go, before it could, and while the replace question is open. Each
// time the window ends showing the pen that is there (its tree, its books, a
// Download button that works), it answers throughout, and the failures stay
// in the one message window.
TEST_F(UserFlow, PenPulledAndPutBackInABusySessionEndsWithThePenThatIsThere)
{
    constexpr size_t kMissing = 40;
    for (size_t i = 0; i < kMissing; ++i)
        catalogue.ListMissingBook(L"m" + std::to_wstring(i), L"缺书/Missing" + std::to_wstring(i), 3608);
    ASSERT_FALSE(catalogue.AddPlainBook(L"slow", L"数学/Slow", Header("Slow"), BookBytes("Slow", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"swap", L"数学/Swap", Header("Swap"), BookBytes("Swap", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"kept", L"语文/Kept", Header("Kept"), BookBytes("Kept", 3000)).empty());
    PutOnPen(L"Kept", "an older Kept");
    Start();
    const Names tree = window->TreePaths();
    AnswerWatch answers(window->Handle());

    Search(L"missing");
    Download();
    WaitForRunEnd();
    ASSERT_TRUE(WaitForLog(BookFailedLine(L"缺书/Missing" + std::to_wstring(kMissing - 1))));
    EXPECT_EQ(1u, window->MessageDialogs().size());
    EXPECT_EQ(kMissing, Occurrences(MessageWindowText(), L"失败"));

    const auto seen = [this](const wchar_t* line) { return Occurrences(Log(), line + std::wstring(L"\r\n")); };
    const auto expectThePenShown = [&](const char* round, size_t penFoundBefore, const Names& books) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(WaitForLog(kPenFound, penFoundBefore + 1));
        EXPECT_EQ(tree, TreeSoon(tree));
        EXPECT_TRUE(WaitForDeviceList(books));
        EXPECT_FALSE(EnabledSoon(IDC_CANCEL_BUTTON, false)) << "a download still runs";
        Search(L"kept");
        EXPECT_EQ(1, ListCountSoon(IDC_SELECTION_LIST, 1));
        EXPECT_TRUE(EnabledSoon(IDC_DOWNLOAD_BUTTON, true));
    };

    // Pulled while a book arrives, put back once the tool saw it go.
    size_t found = seen(kPenFound);
    Search(L"slow");
    Download();
    ASSERT_TRUE(WaitUntil(kRunMs, [&] { return SizeOf(install->Temp(L"Slow.bda.tmp")) > 0; }));
    const size_t gone = seen(kPenGone);
    PullPen();
    ASSERT_TRUE(WaitForLog(kPenGone, gone + 1));
    PlugPenIn();
    expectThePenShown("put back after the pull was seen", found, PenBooks());

    // Pulled and put back at once, before the tool could see it go.
    found = seen(kPenFound);
    Search(L"slow");
    Download();
    ASSERT_TRUE(EnabledSoon(IDC_CANCEL_BUTTON, true));
    PullPen();
    PlugPenIn();
    WaitForRunEnd();
    expectThePenShown("put back at once", found, PenBooks());

    // Pulled while the replace question is open, put back before it is
    // answered: its books went with the pen's lists, so nothing starts.
    found = seen(kPenFound);
    ASSERT_TRUE(window->PressLater(IDC_DOWNLOAD_BUTTON));
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        for (HWND dialog : window->MessageDialogs())
            if (WindowText(::GetDlgItem(dialog, IDC_WIDGET_TEXT)).find(kReplaceQuestion) == 0) question = dialog;
        return question != nullptr;
    })) << "no replace question";
    const size_t goneBefore = seen(kPenGone);
    PullPen();
    ASSERT_TRUE(WaitForLog(kPenGone, goneBefore + 1));
    PlugPenIn();
    ASSERT_TRUE(PressButton(question, IDOK));
    ASSERT_TRUE(WaitForWindowGone(question, kStartMs));
    EXPECT_FALSE(window->IsEnabled(IDC_CANCEL_BUTTON)) << "a download started for books that went";
    expectThePenShown("pulled while the question was open", found, PenBooks());

    // Another pen (a volume of its own) takes the letter while a book arrives:
    // both notices wait behind the run and the newer goes first; the tool
    // ends with the other pen's books, not with an empty tree.
    ScratchFolder otherPen;
    ASSERT_TRUE(::CreateDirectoryW((otherPen / L"VYR").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(otherPen / L"VYR\\Other.via", Header("Other") + "other data"));
    ASSERT_TRUE(WriteFileBytes(otherPen / L".windows-serial", "2222bbbb\n"));
    found = seen(kPenFound);
    Search(L"swap");
    Download();
    ASSERT_TRUE(EnabledSoon(IDC_CANCEL_BUTTON, true));
    PullPen();
    PlugPenIn(otherPen.Path());
    WaitForRunEnd();
    expectThePenShown("another pen put in its place", found, Names{L"Other.via"});

    EXPECT_LT(answers.Longest(), 2000u) << "the window stopped answering";
    drive.reset();  // before the other pen's folder goes
}

TEST_F(UserFlow, BookMissingOnTheServerIsReportedAndTheOthersAreWritten)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"a", L"语文/BookA", Header("A"), BookBytes("A", 3000)).empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"b", L"语文/BookB", Header("B"), BookBytes("B", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    catalogue.ListMissingBook(L"c", L"语文/BookC", 3608);
    Start();
    Search(L"book");
    ASSERT_EQ(3, ListCountSoon(IDC_SELECTION_LIST, 3));
    Download();

    // While the second book arrives, the first shows its bar full and the
    // second one growing (before any failure brings up the message window).
    ASSERT_TRUE(WaitUntil(kRunMs, [&] { return SizeOf(install->Temp(L"BookB.bda.tmp")) > kSlowBook / 4; }));
    EXPECT_TRUE(WaitUntil(kStartMs, [&] { return BarFilledAt(0, 1.0) && BarFilledAt(1, 0.0); }))
        << "the first book's progress did not reach 100";
    EXPECT_FALSE(BarFilledAt(1, 1.0));
    WaitForRunEnd();

    EXPECT_TRUE(WaitForDeviceList({L"BookA.via", L"BookB.via"}));
    EXPECT_EQ((Names{L"BookA.via", L"BookB.via"}), PenBooks());
    EXPECT_TRUE(IsBook(OnPen(L"BookB"), Header("B"), catalogue.File(L"b.bda")));
    const std::wstring failure = BookFailedLine(L"语文/BookC");
    EXPECT_TRUE(WaitForLog(failure)) << Utf8(Log());
    EXPECT_EQ(failure + L"\r\n", WaitForValue(kStartMs, failure + L"\r\n", [this] { return MessageWindowText(); }))
        << "the message window shows the failure";
}

TEST_F(UserFlow, ZippedBooksKeepTheirChineseNamesAndAnUnreadableOneIsExplained)
{
    ASSERT_TRUE(catalogue.AddZippedBook(L"lesson", L"语文/第一课", ToolArchive(L"7z.bhd.zip"),
                                        ToolArchive(L"bsdtar.bda.zip")));
    ASSERT_TRUE(catalogue.AddZippedBook(L"packed", L"语文/Packed", ToolArchive(L"python.bhd.zip"),
                                        ToolArchive(L"7z-deflate64.zip")));
    Start();
    Search(L"语文");
    ASSERT_EQ(2, window->ListCount(IDC_SELECTION_LIST));
    Download();
    WaitForRunEnd();

    EXPECT_TRUE(WaitForDeviceList({L"第一课.via"}));
    EXPECT_EQ(Names{L"第一课.via"}, PenBooks());
    const std::string book = ReadFileBytes(ToolArchive(L"content\\header.bin")).substr(0, 608) +
                             ReadFileBytes(ToolArchive(L"content\\data.bin"));
    EXPECT_TRUE(book == ReadFileBytes(OnPen(L"第一课"))) << "the book's bytes differ";
    // The failure line as ever, then the reason in a line of its own; the
    // message window keeps to the failure.
    const std::wstring failure = BookFailedLine(L"语文/Packed");
    const std::wstring reason =
        L"原因：解压文件 'Packed.bda.zip' 失败：压缩包中的文件 'Lesson.bda' 使用了不支持的压缩方式 9 (Deflate64)";
    EXPECT_TRUE(WaitForLog(reason)) << Utf8(Log());
    EXPECT_NE(std::wstring::npos, Log().find(failure + L"\r\n" + reason + L"\r\n")) << Utf8(Log());
    EXPECT_TRUE(WaitUntil(kStartMs, [&] { return MessageWindowText() == failure + L"\r\n"; }))
        << Utf8(MessageWindowText());
}

TEST_F(UserFlow, UnreachableServerFailsTheBookWithTheSendFailure)
{
    const std::wstring serverName = catalogue.AddPlainBook(L"lone", L"语文/Lone", Header("Lone"), "data");
    ASSERT_FALSE(serverName.empty());
    ServerDoorway doorway(static_cast<unsigned short>(std::stoul(EnvironmentText(L"VYR3_HTTPS_PORT"))));
    ASSERT_TRUE(doorway.IsOpen());
    Start(L"https://localhost:" + std::to_wstring(doorway.Port()) + catalogue.ServerPath());

    // The book list came through the doorway; now the server is gone.
    doorway.Close();
    Search(L"lone");
    Download();
    WaitForRunEnd();

    const std::wstring sendFailure = L"下载文件 " + serverName + L" 失败，请检查网络连接!";
    const std::wstring expected = sendFailure + L"\r\n" + BookFailedLine(L"语文/Lone") + L"\r\n";
    // In the log each failure line is followed by its reason.
    const std::wstring reason = L"原因：WinHTTP 错误 12029 ERROR_WINHTTP_CANNOT_CONNECT（无法连接到服务器）\r\n";
    const std::wstring logged = sendFailure + L"\r\n" + reason + BookFailedLine(L"语文/Lone") + L"\r\n" + reason;
    EXPECT_TRUE(WaitForLogPart(logged)) << Utf8(Log());
    EXPECT_TRUE(WaitUntil(kStartMs, [&] { return MessageWindowText() == expected; })) << Utf8(MessageWindowText());
    EXPECT_EQ(Names{}, PenBooks());
}

TEST_F(UserFlow, ReplaceQuestionAnsweredNoKeepsTheBookOnThePen)
{
    const std::string oldBook = Header("Old") + "the pen's own copy";
    PutOnPen(L"Old", oldBook);
    ASSERT_FALSE(catalogue.AddPlainBook(L"old", L"语文/Old", Header("Old, new edition"), "new data").empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"new", L"语文/New", Header("New"), BookBytes("New", 5000)).empty());
    Start();
    ASSERT_TRUE(WaitForDeviceList({L"Old.via"}));

    Search(L"语文");
    ASSERT_EQ(2, ListCountSoon(IDC_SELECTION_LIST, 2));
    EXPECT_EQ(std::wstring(kReplaceQuestion) + L"\r\n0 old\r\n", DownloadAnswering(IDCANCEL));
    EXPECT_EQ(Names{L"语文/New"}, ListSoon(IDC_SELECTION_LIST, {L"语文/New"}));
    EXPECT_EQ(Names{L"语文/New"}, CheckedSoon({L"语文/New"}));
    WaitForRunEnd();

    EXPECT_TRUE(WaitForDeviceList({L"New.via", L"Old.via"}));
    EXPECT_EQ(oldBook, ReadFileBytes(OnPen(L"Old")));
    EXPECT_TRUE(IsBook(OnPen(L"New"), Header("New"), catalogue.File(L"new.bda")));
}

// A book file that cannot be created on the pen (a folder holds its name),
// then a book folder that cannot be made (a file holds its name): each is
// reported, and nothing else changes on the pen.
TEST_F(UserFlow, BooksThePenRefusesAreReported)
{
    ASSERT_TRUE(::CreateDirectoryW((pen / L"VYR").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(OnPen(L"Taken").c_str(), nullptr));
    ASSERT_FALSE(catalogue.AddPlainBook(L"taken", L"语文/Taken", Header("Taken"), "data").empty());
    ASSERT_FALSE(catalogue.AddPlainBook(L"new", L"语文/New", Header("New"), "new book").empty());
    Start();

    Search(L"taken");
    ASSERT_EQ(1, ListCountSoon(IDC_SELECTION_LIST, 1));
    EXPECT_EQ(std::wstring(kReplaceQuestion) + L"\r\n0 taken\r\n", DownloadAnswering(IDOK));
    WaitForRunEnd();
    EXPECT_TRUE(WaitForLog(L"创建文件 '语文/Taken' 失败!")) << Utf8(Log());
    EXPECT_TRUE(WaitUntil(kStartMs, [&] { return MessageWindowText() == L"向设备中下载文件 语文/Taken 失败!\r\n"; }))
        << Utf8(MessageWindowText());
    EXPECT_EQ(Names{}, FilesNamedLike(pen.Path(), L".part")) << "the refused copy is cleared away";

    // A file holds the book folder's name.
    ASSERT_TRUE(DeleteTree(pen / L"VYR"));
    ASSERT_TRUE(WriteFileBytes(pen / L"VYR", "not a folder"));
    Search(L"new");
    Download();
    WaitForRunEnd();
    const std::wstring folderFailure = L"创建文件夹 " + std::wstring(1, letter) + L":/VYR";
    EXPECT_TRUE(WaitForLogPart(folderFailure)) << Utf8(Log());
    const std::wstring deviceFailure = L"向设备中下载文件 " + std::wstring(1, letter) + L":/VYR";
    EXPECT_TRUE(WaitUntil(kStartMs, [&] { return MessageWindowText().find(deviceFailure) != std::wstring::npos; }))
        << Utf8(MessageWindowText());
    EXPECT_EQ("not a folder", ReadFileBytes(pen / L"VYR"));
}

// Closing the window while a book arrives, or while the update check waits
// for a server that never answers: the program ends, without a hang.
TEST_F(UserFlow, ClosingTheWindowDuringADownloadEndsTheProgram)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"slow", L"语文/Slow", Header("Slow"), BookBytes("Slow", kSlowBook),
                                        Catalogue::Speed::Throttled)
                     .empty());
    Start();
    Search(L"slow");
    Download();
    ASSERT_TRUE(WaitUntil(kRunMs, [&] { return SizeOf(install->Temp(L"Slow.bda.tmp")) > 0; }));
    ::PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(tool.WaitForExit(kCloseMs, &code)) << "the program did not end";
    EXPECT_EQ(0u, code);
    EXPECT_EQ(Names{}, PenBooks());
}

TEST_F(UserFlow, ClosingTheWindowDuringTheUpdateCheckEndsTheProgram)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"lesson", L"语文/Lesson", Header("Lesson"), "data").empty());
    Start({}, ScriptedUrl(L"/silent/version.ini"));
    ::PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(tool.WaitForExit(kCloseMs, &code)) << "the program did not end";
    EXPECT_EQ(0u, code);
}

// ---- The pen's side of a download: the tool closing during a pen write,
// and what an earlier run left behind on the pen.

// The window is closed while a book is being written onto the pen; the
// tool's other threads are held meanwhile, so the write is still in the
// middle when the tool learns it is closing. The write ends within a second,
// its hidden partial file is removed and no book takes its name.
TEST_F(UserFlow, ClosingTheWindowDuringAPenWriteEndsItAndLeavesNothingOnThePen)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"large", L"语文/Large", Header("Large"), BookBytes("Large", kLargeBook)).empty());
    ASSERT_NO_FATAL_FAILURE(StartCopyingLargeOntoPen());
    const HWND handle = window->Handle();
    const DWORD windowThread = ::GetWindowThreadProcessId(handle, nullptr);
    ULONGLONG resumed = 0;
    {
        ThreadsHold held(tool.Id(), windowThread);
        ASSERT_GT(held.Held(), 0u);
        ASSERT_TRUE(FileExists(pen / L"VYR\\Large.via.part")) << "the copy ended before the tool was held";
        ::PostMessageW(handle, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil(kCloseMs, [handle] { return !::IsWindow(handle); })) << "the window did not close";
        resumed = ::GetTickCount64();
    }
    EXPECT_TRUE(WaitUntil(1000, [this] { return !FileExists(pen / L"VYR\\Large.via.part"); }))
        << "the partial book stayed on the pen";
    std::cout << "[ figure ] tool closing to partial book removed: " << ::GetTickCount64() - resumed << " ms"
              << std::endl;
    DWORD code = 1;
    EXPECT_TRUE(tool.WaitForExit(kCloseMs, &code)) << "the program did not end";
    EXPECT_LT(::GetTickCount64() - resumed, 5000u) << "the program was ended by force";
    EXPECT_EQ(0u, code);
    EXPECT_EQ(Names{}, PenBooks());
    EXPECT_FALSE(FileExists(pen / L"VYR\\Large.via.part"));
}

// Partial books an earlier run could not finish (its process was ended)
// are removed when the pen is read, at start and when it is put in again;
// the books and other files stay.
TEST_F(UserFlow, ReadingThePenRemovesPartialBooksAnEarlierRunLeft)
{
    ASSERT_FALSE(catalogue.AddPlainBook(L"lesson", L"语文/Lesson", Header("Lesson"), "data").empty());
    PutOnPen(L"Kept", Header("Kept") + "kept data");
    ASSERT_TRUE(WriteFileBytes(pen / L"VYR\\Cut.via.part", Header("Cut") + "half"));
    ASSERT_TRUE(WriteFileBytes(pen / L"VYR\\notes.txt", "notes"));
    Start();
    EXPECT_TRUE(WaitForDeviceList({L"Kept.via"}));
    EXPECT_FALSE(FileExists(pen / L"VYR\\Cut.via.part"));
    EXPECT_TRUE(FileExists(pen / L"VYR\\notes.txt"));

    PullPen();
    ASSERT_TRUE(WaitForLog(kPenGone));
    ASSERT_TRUE(WriteFileBytes(pen / L"VYR\\Again.via.part", Header("Again") + "half"));
    PlugPenIn();
    ASSERT_TRUE(WaitForLog(kPenFound, 2));
    EXPECT_TRUE(WaitForDeviceList({L"Kept.via"}));
    EXPECT_TRUE(WaitUntil(kStartMs, [this] { return !FileExists(pen / L"VYR\\Again.via.part"); }));
    EXPECT_EQ(Names{L"Kept.via"}, PenBooks());
}

} // namespace
