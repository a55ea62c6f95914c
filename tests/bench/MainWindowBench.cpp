// The real main window in this process, with its engine, a simulated pen on
// a folder-backed removable drive and the run's HTTPS server: how long the
// book list takes to arrive and fill the tree (until its last item is in
// the control and shown), and how long the window keeps a WM_NULL waiting
// while it fills the tree, while a book downloads, while the pen is looked
// for and while a search ticks every book; then how long the ticks of every
// book take to show, and to go again, on two shapes of 20,000 books: 20 top
// folders of 1,000 books and 2,000 top folders of 10.
//   MainWindowBench <runs>
// The served folder "bench" holds the book list "VT-ABC.txt", whose books
// "测速/Run1".."测速/Run<runs>" all stand for the plain book "bench/step".
#include <windows.h>
#include <dbt.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "PenTestSupport.h"
#include "RemovableDrives.h"
#include "ResponsePinger.h"
#include "ScratchFolder.h"
#include "TestServers.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/ui/C_ToolMainUIDlg.h"
#include "tool/ui/resource.h"

namespace {

// The longest any one step may take; a step that takes longer has failed.
constexpr DWORD kStepTimeoutMs = 2 * 60 * 1000;

// The line scripts/bench.sh shows for a failed run, and the exit code.
int Fail(int code, const char* why)
{
    std::printf("FAILED: %s\n", why);
    return code;
}

// Files the window's engine reads beside the program, there only for the run.
class FilesBesideProgram {
public:
    FilesBesideProgram()
    {
        const std::wstring port = EnvironmentText(L"VYR3_HTTPS_PORT");
        ok = ::CopyFileW(PkiFile(L"client.p12").c_str(), (TestProgramDirectory() + L"ca.p12").c_str(), FALSE) &&
             WriteFileBytes(TestProgramDirectory() + L"Foliofetch.ini",
                            "[Server]\r\nURL=https://localhost:" + std::string(port.begin(), port.end()) +
                                "/bench/index.txt\r\n");
    }
    ~FilesBesideProgram()
    {
        for (const wchar_t* name : {L"ca.p12", L"Foliofetch.ini"}) ::DeleteFileW((TestProgramDirectory() + name).c_str());
        DeleteTree(TestProgramDirectory() + L"temp");
    }
    FilesBesideProgram(const FilesBesideProgram&) = delete;
    FilesBesideProgram& operator=(const FilesBesideProgram&) = delete;

    bool ok = false;
};

// A status the window handled, with the times its handler started and ended.
struct HandledStatus {
    long code;
    double start;
    double end;
};

class WindowDriver {
public:
    explicit WindowDriver(C_ToolMainUIDlg& dialog) : m_dialog(dialog) {}

    // Pumps until the tree control shows every item and tick of the book
    // tree; the time it was done, or a negative value when the time ran out.
    double WaitForTree(DWORD timeoutMs = kStepTimeoutMs)
    {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        while (m_dialog.BookTreeBusy()) {
            if (::GetTickCount64() >= deadline) return -1;
            Pump(5);
        }
        // What the last slice inserted or ticked is painted.
        ::UpdateWindow(m_dialog.BookTree());
        return Now();
    }

    // Pumps until status `code` has been handled after the first `since`
    // statuses; the handled status, or nullptr when the time ran out.
    const HandledStatus* WaitForStatus(long code, size_t since, DWORD timeoutMs = kStepTimeoutMs)
    {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        for (;;) {
            for (size_t i = since; i < m_handled.size(); ++i)
                if (m_handled[i].code == code) return &m_handled[i];
            if (::GetTickCount64() >= deadline) return nullptr;
            Pump(50);
        }
    }
    size_t HandledCount() const { return m_handled.size(); }

    void SendDeviceChange(WPARAM event, wchar_t letter)
    {
        DEV_BROADCAST_VOLUME volume{};
        volume.dbcv_size = sizeof volume;
        volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
        volume.dbcv_unitmask = 1u << (letter - L'A');
        ::SendMessageW(m_dialog.Handle(), WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
    }

    // Types the word into the search box and presses search, as a user does.
    void Search(const std::wstring& word)
    {
        ::SetWindowTextW(::GetDlgItem(m_dialog.Handle(), IDC_SEARCH_EDIT), word.c_str());
        ::SendMessageW(::GetDlgItem(m_dialog.Handle(), IDC_SEARCH_BUTTON), BM_CLICK, 0, 0);
    }
    void PressDownload() { ::SendMessageW(::GetDlgItem(m_dialog.Handle(), IDC_DOWNLOAD_BUTTON), BM_CLICK, 0, 0); }

private:
    void Pump(DWORD waitMs)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const bool status = message.hwnd == m_dialog.Handle() && message.message == WM_WORK_STATUS;
            const double start = Now();
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
            if (status) m_handled.push_back({static_cast<long>(message.lParam), start, Now()});
        }
    }

    C_ToolMainUIDlg& m_dialog;
    std::vector<HandledStatus> m_handled;
};

struct Shape {
    const char* name;
    int folders;
    int booksPerFolder;
};
constexpr Shape kShapes[] = {{"20x1000", 20, 1000}, {"2000x10", 2000, 10}};

// The window's list becomes books "书架<folder>/课文<n>", shown in full;
// a search ticks every book, one that finds nothing unticks them.
bool MeasureShape(C_ToolMainUIDlg& dialog, WindowDriver& driver, const ResponsePinger& pinger, const Shape& shape)
{
    C_FileDataMgr& list = dialog.Context().Store().serverList;
    list.Clear();
    for (int folder = 0; folder < shape.folders; ++folder) {
        for (int book = 0; book < shape.booksPerFolder; ++book) {
            const int n = folder * shape.booksPerFolder + book;
            C_FileData& record = list.AddNew();
            record.SetDisplayPath(L"书架" + std::to_wstring(folder) + L"/课文" + std::to_wstring(n));
            record.SetServerName(L"shapes/b" + std::to_wstring(n) + L".bda");
            record.SetSizeText(L"1000");
        }
    }
    const size_t books = list.Count();
    ::SendMessageW(dialog.Handle(), WM_WORK_STATUS, 0, kStatusBookListDone);
    if (driver.WaitForTree() < 0) return false;

    const std::string prefix = std::string("shape_") + shape.name + "_";
    double start = Now();
    driver.Search(L"课文");
    const double ticked = driver.WaitForTree();
    if (ticked < 0 || dialog.Context().Store().selectionList.Count() != books) return false;
    Report((prefix + "tick_seconds").c_str(), ticked - start);
    Report((prefix + "tick_longest_answer").c_str(), pinger.LongestAnswer(start, ticked));

    start = Now();
    driver.Search(L"没有这本书");
    const double unticked = driver.WaitForTree();
    if (unticked < 0 || dialog.Context().Store().selectionList.Count() != 0) return false;
    Report((prefix + "untick_seconds").c_str(), unticked - start);
    Report((prefix + "untick_longest_answer").c_str(), pinger.LongestAnswer(start, unticked));
    return true;
}

int Run(int runs)
{
    FilesBesideProgram files;
    ScratchFolder pen;
    const wchar_t letter = FreeDriveLetter();
    auto drive = std::make_unique<RemovableDrive>(letter, pen.Path());
    PenSimulatorFile simulator{letter};
    BundleFacade facade;
    if (!files.ok || !drive->IsDefined() || !facade.Loaded()) return Fail(2, "the program's files or the pen could not be made");

    C_ToolMainUIDlg dialog;
    dialog.SetFacade(&facade);
    if (!dialog.Create(nullptr)) return Fail(3, "the main window could not be made");
    ::ShowWindow(dialog.Handle(), SW_SHOW);
    WindowDriver driver(dialog);
    ResponsePinger pinger(dialog.Handle());
    // The start looks for the pen and fetches its book list.
    if (driver.WaitForStatus(kStatusBookListDone, 0) == nullptr || driver.WaitForTree() < 0)
        return Fail(4, "the book list never arrived after the start");
    dialog.Context().Certificate().networkAlive = 1;
    Report("tree_items", TreeView_GetCount(dialog.BookTree()));

    for (int run = 0; run < runs; ++run) {
        const size_t since = driver.HandledCount();
        const double start = Now();
        RequestBookList(dialog.Context());
        const HandledStatus* done = driver.WaitForStatus(kStatusBookListDone, since);
        const double shown = driver.WaitForTree();
        if (done == nullptr || shown < 0) return Fail(5, "the book list asked for again never arrived");
        Report("list_work_seconds", done->start - start);
        Report("list_fill_seconds", shown - done->start);
        Report("list_longest_answer", pinger.LongestAnswer(start, shown));
    }

    for (int run = 1; run <= runs; ++run) {
        driver.Search(L"run" + std::to_wstring(run));
        if (dialog.Context().Store().selectionList.Count() != 1) return Fail(6, "the search did not select the one book");
        const size_t since = driver.HandledCount();
        const double start = Now();
        driver.PressDownload();
        const HandledStatus* ended = driver.WaitForStatus(kStatusDownloadEnded, since);
        if (ended == nullptr || driver.WaitForStatus(kStatusDeviceFilesDone, since) == nullptr)
            return Fail(7, "the download or the pen's book list after it never ended");
        Report("download_seconds", ended->end - start);
        Report("download_longest_answer", pinger.LongestAnswer(start, ended->end));
        const std::wstring title = L"Run" + std::to_wstring(run);
        if (!::DeleteFileW((pen / (L"VYR\\" + title + L".via")).c_str())) return Fail(8, "the downloaded book is not on the pen");
        // The next run fetches its book again.
        DeleteTree(TestProgramDirectory() + L"temp");
    }

    for (int run = 0; run < runs; ++run) {
        size_t since = driver.HandledCount();
        drive->Remove();
        driver.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter);
        if (driver.WaitForStatus(kStatusNoDevice, since) == nullptr) return Fail(9, "the pulled pen was never noticed");
        drive = std::make_unique<RemovableDrive>(letter, pen.Path());
        since = driver.HandledCount();
        const double start = Now();
        driver.SendDeviceChange(DBT_DEVICEARRIVAL, letter);
        const HandledStatus* found = driver.WaitForStatus(kStatusDeviceInUse, since);
        if (found == nullptr) return Fail(10, "the pen put back was never found");
        Report("scan_seconds", found->end - start);
        Report("scan_longest_answer", pinger.LongestAnswer(start, found->end));
        if (driver.WaitForStatus(kStatusBookListDone, since) == nullptr || driver.WaitForTree() < 0)
            return Fail(11, "the book list never arrived after the pen was put back (no status 11)");
    }

    // Every book's title holds this word: the search ticks all of them.
    const double start = Now();
    driver.Search(L"课文");
    const double selected = Now();
    const double ticked = driver.WaitForTree();
    if (ticked < 0 || dialog.Context().Store().selectionList.Count() < 20000)
        return Fail(12, "the search did not tick every book");
    Report("search_select_seconds", selected - start);
    Report("search_tick_seconds", ticked - start);
    Report("search_longest_answer", pinger.LongestAnswer(start, ticked));

    for (int run = 0; run < runs; ++run)
        for (const Shape& shape : kShapes)
            if (!MeasureShape(dialog, driver, pinger, shape)) return Fail(13, "a catalogue shape did not tick and untick");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 1;
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = Run(std::stoi(argv[1]));
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}
