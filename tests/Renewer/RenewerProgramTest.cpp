// The real Renewer.exe as the tool starts it, with a stand-in for the tool
// that notes each start beside itself and shows a window as the tool does.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "Processes.h"
#include "Renewer/IsProcessRunning.h"
#include "ScratchFolder.h"
#include "Utf8.h"
#include "Waiting.h"
#include "shared/win/UniqueHandle.h"
#include "tests/Renewer/ToolStandIn.h"

namespace {
constexpr wchar_t kToolExe[] = L"VYR3DownloadTool.exe";
constexpr wchar_t kDialogCaption[] = L"Renewer";
constexpr DWORD kDeadlineMs = 15000;
// The updater waits this long for the tool to end before it asks.
constexpr DWORD kToolEndMs = 15000;
constexpr DWORD kRenewerEndMs = 60000;

std::wstring StandInPath() { return TestProgramDirectory() + L"renewer-stand-in\\" + kToolExe; }
std::wstring RenewerPath() { return DistDirectory() + L"Renewer.exe"; }

// CreateDirectoryW makes one level and fails on an existing folder, so callers create parents
// first and each folder once.
bool MakeFolder(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

// True once the stand-in in `folder` has noted a whole start.
bool WaitForStart(const std::wstring& folder, DWORD timeoutMs)
{
    return WaitUntil(timeoutMs, [&] {
        const std::string marker = ReadFileBytes(folder + kStartMarker);
        return !marker.empty() && marker.back() == '\n';
    });
}

bool WaitUntilNoToolRuns(DWORD timeoutMs)
{
    return WaitUntil(timeoutMs, [] { return !IsProcessRunning(kToolExe); });
}

BOOL CALLBACK CloseStandIn(HWND window, LPARAM)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring(name) == kStandInWindowClass) ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Whether a stand-in shows its window now.
bool StandInWindowShown() { return ::FindWindowW(kStandInWindowClass, nullptr) != nullptr; }

// A tool that still runs: the stand-in, from a folder of its own, until released.
class RunningTool {
public:
    explicit RunningTool(const std::wstring& folder, const wchar_t* exeName = kToolExe)
        : m_eventName(L"RenewerTestRelease-" + std::to_wstring(::GetCurrentProcessId())),
          m_release(::CreateEventW(nullptr, TRUE, FALSE, m_eventName.c_str()))
    {
        const std::wstring path = folder + exeName;
        m_started = m_release && ::CopyFileW(StandInPath().c_str(), path.c_str(), FALSE) &&
                    m_process.Start(path, std::wstring(kStayOption) + L" " + m_eventName) &&
                    WaitForStart(folder, kDeadlineMs);
    }
    // Runs even when an assertion leaves the test early. A test may have called Release already;
    // setting an event that is set changes nothing.
    ~RunningTool() { Release(); }

    bool Started() const { return m_started; }
    bool Release()
    {
        if (m_release) ::SetEvent(m_release.get());
        return m_process.WaitForExit(kDeadlineMs);
    }

private:
    // Must be declared before m_release, whose initialiser reads it; members are initialised in
    // declaration order.
    std::wstring m_eventName;
    UniqueKernelHandle m_release;
    ChildProcess m_process;
    bool m_started = false;
};

// A program file that still runs, told apart from another build by bytes after its image.
std::string ProgramWithTag(const std::wstring& program, const std::string& tag) { return ReadFileBytes(program) + tag; }

class RenewerProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A tool left over from elsewhere would bring up the updater's dialog in tests that expect
        // none, so the test body is not run until the name is free.
        ASSERT_TRUE(WaitUntilNoToolRuns(kDeadlineMs)) << "a tool still runs from elsewhere";
        ASSERT_TRUE(MakeFolder(scratch / L"tool"));
        ASSERT_TRUE(MakeFolder(scratch / L"tool\\temp"));
        ASSERT_TRUE(MakeFolder(package));
        ASSERT_TRUE(MakeFolder(scratch / L"elsewhere"));
    }

    void TearDown() override
    {
        renewer.Kill();
        // A stand-in just started may not show its window yet.
        EXPECT_TRUE(WaitUntil(kDeadlineMs, [] {
            ::EnumWindows(CloseStandIn, 0);
            return !IsProcessRunning(kToolExe);
        }));
    }

    // The command line the tool has always used: unquoted, the package
    // folder written with forward slashes, the tool's folder with a backslash.
    std::wstring PlainArguments() const { return scratch / L"tool\\temp/Renewer/ " + toolFolder; }

    bool Run(const std::wstring& arguments) { return renewer.Start(RenewerPath(), arguments); }
    bool Ends() { return renewer.WaitForExit(kRenewerEndMs); }
    HWND WaitForDialog() { return WaitForWindow(renewer.Id(), kDialogCaption, kToolEndMs + kDeadlineMs); }

    // Starts the updater on the package and, once it has taken it, hands over
    // a later package (later.txt) while the updater still waits for the tool.
    void RunThenHandOverALaterPackage()
    {
        ASSERT_TRUE(Run(PlainArguments()));
        ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] { return !FileExists(package); }));
        ASSERT_TRUE(MakeFolder(package));
        ASSERT_TRUE(WriteFileBytes(package + L"later.txt", "two"));
    }

    // Lets the tool end; the updater then ends having put in the first
    // package's new.txt ("one") and nothing of the later one.
    void ReleaseAndExpectTheFirstPackageOnly(RunningTool& running)
    {
        ASSERT_TRUE(running.Release());
        ASSERT_TRUE(Ends());
        EXPECT_EQ(ReadFileBytes(toolFolder + L"new.txt"), "one");
        EXPECT_FALSE(FileExists(toolFolder + L"later.txt"));
    }

    // An installed old version: the stand-in, the updater and a few deliverables, user settings.
    void InstallOldVersion()
    {
        ASSERT_TRUE(WriteFileBytes(toolFolder + kToolExe, ProgramWithTag(StandInPath(), "old tool")));
        ASSERT_TRUE(WriteFileBytes(toolFolder + L"Renewer.exe", ProgramWithTag(RenewerPath(), "old updater")));
        for (const auto& [name, bytes] : oldFiles) ASSERT_TRUE(WriteFileBytes(toolFolder + name, bytes));
    }

    // The new version's package: every deliverable, both ini files, a new sub-folder.
    void MakeFullPackage()
    {
        ASSERT_TRUE(WriteFileBytes(package + kToolExe, ProgramWithTag(StandInPath(), "new tool")));
        ASSERT_TRUE(WriteFileBytes(package + L"Renewer.exe", ProgramWithTag(RenewerPath(), "new updater")));
        ASSERT_TRUE(MakeFolder(package + L"plugins"));
        ASSERT_TRUE(MakeFolder(package + L"plugins\\books"));
        for (const auto& [name, bytes] : newFiles) ASSERT_TRUE(WriteFileBytes(package + name, bytes));
    }

    // Every installed file as the old version had it.
    void ExpectOldVersionWhole()
    {
        EXPECT_EQ(ReadFileBytes(toolFolder + kToolExe), ProgramWithTag(StandInPath(), "old tool"));
        EXPECT_EQ(ReadFileBytes(toolFolder + L"Renewer.exe"), ProgramWithTag(RenewerPath(), "old updater"));
        for (const auto& [name, bytes] : oldFiles) EXPECT_EQ(ReadFileBytes(toolFolder + name), bytes) << Utf8(name);
        EXPECT_FALSE(FileExists(toolFolder + L"plugins")) << "a folder of the new version stayed";
    }

    // Every file of the package in place, the user's settings kept.
    void ExpectNewVersionWhole()
    {
        EXPECT_EQ(ReadFileBytes(toolFolder + kToolExe), ProgramWithTag(StandInPath(), "new tool"));
        EXPECT_EQ(ReadFileBytes(toolFolder + L"Renewer.exe"), ProgramWithTag(RenewerPath(), "new updater"));
        for (const auto& [name, bytes] : newFiles) {
            if (name.find(L".ini") == std::wstring::npos) {
                EXPECT_EQ(ReadFileBytes(toolFolder + name), bytes) << Utf8(name);
            }
        }
        EXPECT_EQ(ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini"),
                  "[General]\r\nVersion=2.0\r\n[Update]\r\nUpdatePath=https://mine.example/v.ini\r\nAutoUpdate=0\r\n"
                  "NewKey=yes\r\n[ProxyAuthorization]\r\nUser=me\r\n");
        EXPECT_EQ(ReadFileBytes(toolFolder + L"Foliofetch.ini"), "[Server]\r\nURL=https://books.mine/list.txt\r\n");
        EXPECT_FALSE(FileExists(toolFolder + L"temp\\RenewerSwap")) << "the work folder stayed";
    }

    std::wstring RefusedLine() const
    {
        const std::string bytes = ReadFileBytes(toolFolder + L"temp\\RenewerRefused.txt");
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }

    ScratchFolder scratch;
    const std::wstring toolFolder = scratch / L"tool\\";
    const std::wstring package = scratch / L"tool\\temp\\Renewer\\";
    const std::wstring elsewhere = scratch / L"elsewhere\\";
    ChildProcess renewer;
    const std::vector<std::pair<std::wstring, std::string>> oldFiles = {
        {L"Plugin.dll", "old framework"},
        {L"TQM5520BVYRLIB.dll", "old device library"},
        {L"VYR3DownloadTool.ini",
         "[General]\r\nVersion=1.0\r\n[Update]\r\nUpdatePath=https://mine.example/v.ini\r\nAutoUpdate=0\r\n"
         "[ProxyAuthorization]\r\nUser=me\r\n"},
        {L"Foliofetch.ini", "[Server]\r\nURL=https://books.mine/list.txt\r\n"},
        {L"ca.p12", "the user's certificate"},
    };
    const std::vector<std::pair<std::wstring, std::string>> newFiles = {
        {L"Plugin.dll", "new framework"},
        {L"TQM5520BVYRLIB.dll", "new device library"},
        {L"plugins\\books\\Foliofetch.dll", "new plug-in"},
        {L"VYR3DownloadTool.ini", "[General]\r\nVersion=2.0\r\n[Update]\r\nUpdatePath=\r\nAutoUpdate=1\r\nNewKey=yes\r\n"},
        {L"Foliofetch.ini", "[Server]\r\nURL=\r\n"},
    };
};

TEST_F(RenewerProgramTest, FullPackageFromTheInstalledUpdaterReplacesEveryFileAndKeepsTheSettings)
{
    InstallOldVersion();
    MakeFullPackage();

    // Started from the tool's folder, as the tool starts it: it replaces itself too.
    const DWORD start = ::GetTickCount();
    ASSERT_TRUE(renewer.Start(toolFolder + L"Renewer.exe", PlainArguments()));
    ASSERT_TRUE(WaitForStart(toolFolder, kRenewerEndMs));
    ASSERT_TRUE(WaitUntil(kDeadlineMs, StandInWindowShown));
    std::printf("[ figure ] updater start to the new version's window: %lu ms\n", ::GetTickCount() - start);
    // The work is done by a copy outside the tool's folder; it ends once the new version is up.
    EXPECT_TRUE(WaitUntil(kRenewerEndMs, [&] { return !FileExists(toolFolder + L"temp\\RenewerSwap"); }));

    ExpectNewVersionWhole();
    EXPECT_EQ(ReadFileBytes(toolFolder + L"ca.p12"), "the user's certificate") << "files outside the package stay";
    EXPECT_FALSE(FileExists(package)) << "the package was taken whole";
    EXPECT_FALSE(FileExists(toolFolder + L"temp\\RenewerRefused.txt"));
}

// A file of the install that cannot be replaced: the old version stays whole and starts.
struct Obstacle {
    const char* name;
    const wchar_t* file;
    bool heldOpen;  // else read-only
};

class RenewerObstacleTest : public RenewerProgramTest, public testing::WithParamInterface<Obstacle> {};

TEST_P(RenewerObstacleTest, LeavesTheOldVersionWholeAndRunning)
{
    InstallOldVersion();
    MakeFullPackage();
    const std::wstring blocked = toolFolder + GetParam().file;
    UniqueFileHandle held;
    if (GetParam().heldOpen) {
        held.reset(::CreateFileW(blocked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
    } else {
        ASSERT_TRUE(::SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
    }

    ASSERT_TRUE(Run(PlainArguments()));
    ASSERT_TRUE(Ends());
    held.reset();
    ::SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
    EXPECT_TRUE(WaitUntil(kDeadlineMs, StandInWindowShown)) << "the old version did not come up";
    ExpectOldVersionWhole();
    EXPECT_NE(RefusedLine().find(L"2.0"), std::wstring::npos) << Utf8(RefusedLine());
    EXPECT_NE(RefusedLine().find(GetParam().file), std::wstring::npos) << Utf8(RefusedLine());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, RenewerObstacleTest,
                         testing::Values(Obstacle{"HeldOpenLibrary", L"TQM5520BVYRLIB.dll", true},
                                         Obstacle{"HeldOpenSettings", L"VYR3DownloadTool.ini", true},
                                         Obstacle{"ReadOnlyLibrary", L"Plugin.dll", false}),
                         [](const testing::TestParamInfo<Obstacle>& info) { return info.param.name; });

TEST_F(RenewerProgramTest, NewVersionThatEndsAtOnceIsRolledBack)
{
    InstallOldVersion();
    MakeFullPackage();
    ASSERT_TRUE(WriteFileBytes(package + kExitAtOnceMarker, "the new version ends at once"));

    ASSERT_TRUE(Run(PlainArguments()));
    ASSERT_TRUE(Ends());

    // The new version's start, then the old one's.
    EXPECT_TRUE(WaitUntil(kDeadlineMs, StandInWindowShown)) << "the old version did not come up";
    EXPECT_EQ(ReadFileBytes(toolFolder + kStartMarker), Utf8(toolFolder + kToolExe + L"\n" + toolFolder + kToolExe + L"\n"));
    ExpectOldVersionWhole();
    EXPECT_FALSE(FileExists(toolFolder + kExitAtOnceMarker));
    EXPECT_NE(RefusedLine().find(L"新版本 2.0 启动后立即退出（退出码 3）"), std::wstring::npos) << Utf8(RefusedLine());
}

TEST_F(RenewerProgramTest, KilledInTheMiddleOfTheSwapAndStartedAgainEndsWithOneWholeVersion)
{
    InstallOldVersion();
    MakeFullPackage();
    const std::wstring oldFolder = toolFolder + L"temp\\RenewerSwap\\old\\";
    const size_t packageFiles = FilesBelow(package).size();

    // Three renames, then a pause long enough to be killed in.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"VYR3_RENEWER_PAUSE_AFTER_MOVES", L"3"));
    const bool started = Run(PlainArguments());
    ::SetEnvironmentVariableW(L"VYR3_RENEWER_PAUSE_AFTER_MOVES", nullptr);
    ASSERT_TRUE(started);
    // Each rename takes a file out of the staged folder or puts an installed one aside.
    const std::wstring stagedFolder = toolFolder + L"temp\\RenewerSwap\\new\\";
    ASSERT_TRUE(WaitUntil(kRenewerEndMs, [&] {
        return FileExists(stagedFolder) &&
               FilesBelow(oldFolder).size() + packageFiles - FilesBelow(stagedFolder).size() == 3;
    }));
    renewer.Kill();
    EXPECT_EQ(ReadFileBytes(toolFolder + L"temp\\RenewerSwap\\journal.txt").substr(0, 16),
              std::string("s\0w\0a\0p\0p\0i\0n\0g\0", 16))
        << "killed in the middle of the swap";
    // The program and the settings move last: the old version can still start and offer the update again.
    EXPECT_EQ(ReadFileBytes(toolFolder + kToolExe), ProgramWithTag(StandInPath(), "old tool"));
    EXPECT_EQ(ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini"), oldFiles[2].second);

    ASSERT_TRUE(Run(PlainArguments()));
    ASSERT_TRUE(Ends());

    EXPECT_TRUE(WaitUntil(kDeadlineMs, StandInWindowShown));
    ExpectNewVersionWhole();
}

// An empty package makes the folder copy report failure, yet the tool already in place must still
// be started.
TEST_F(RenewerProgramTest, StartsTheToolAfterAnEmptyPackage)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));

    ASSERT_TRUE(Run(PlainArguments()));
    ASSERT_TRUE(Ends());

    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
}

TEST_F(RenewerProgramTest, EndsAtOnceWithTooFewArguments)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    ASSERT_TRUE(WriteFileBytes(package + L"new.txt", "new"));
    // Even a running tool gets no dialog: the program ends before it looks.
    RunningTool running(elsewhere);
    ASSERT_TRUE(running.Started());

    for (const std::wstring& arguments : {std::wstring(), package}) {
        SCOPED_TRACE(arguments);
        ASSERT_TRUE(Run(arguments));
        EXPECT_TRUE(renewer.WaitForExit(kDeadlineMs));
        renewer.Kill();
    }

    EXPECT_FALSE(FileExists(toolFolder + L"new.txt"));
    EXPECT_FALSE(FileExists(toolFolder + kStartMarker));
}

TEST_F(RenewerProgramTest, NoDialogWhenTheToolEndsByItself)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    ASSERT_TRUE(WriteFileBytes(package + L"new.txt", "one"));
    RunningTool running(elsewhere);
    ASSERT_TRUE(running.Started());

    // Taken at once, so that a later hand-over's files are no part of this update.
    ASSERT_NO_FATAL_FAILURE(RunThenHandOverALaterPackage());
    ASSERT_NO_FATAL_FAILURE(ReleaseAndExpectTheFirstPackageOnly(running));
    EXPECT_TRUE(FileExists(package + L"later.txt"));
    EXPECT_EQ(WaitForWindow(renewer.Id(), kDialogCaption, 0), nullptr);
    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
}

TEST_F(RenewerProgramTest, SecondUpdaterForTheSameFolderLeavesItAlone)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    ASSERT_TRUE(WriteFileBytes(package + L"new.txt", "one"));
    RunningTool running(elsewhere);
    ASSERT_TRUE(running.Started());
    // A later hand-over while the first updater still waits for the tool.
    ASSERT_NO_FATAL_FAILURE(RunThenHandOverALaterPackage());
    ChildProcess second;
    ASSERT_TRUE(second.Start(RenewerPath(), PlainArguments()));
    EXPECT_TRUE(second.WaitForExit(kDeadlineMs)) << "the second updater did not end";
    EXPECT_TRUE(FileExists(package + L"later.txt"));
    EXPECT_FALSE(FileExists(toolFolder + kStartMarker));

    ASSERT_NO_FATAL_FAILURE(ReleaseAndExpectTheFirstPackageOnly(running));
    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
}

TEST_F(RenewerProgramTest, RetryWaitsUntilTheToolHasClosed)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    ASSERT_TRUE(WriteFileBytes(package + L"new.txt", "new"));
    // Another letter case is the same program to the platform.
    RunningTool running(elsewhere, L"vyr3downloadtool.EXE");
    ASSERT_TRUE(running.Started());

    ASSERT_TRUE(Run(PlainArguments()));
    HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, IDOK)), L"Retry");
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, IDCANCEL)), L"Cancel");

    // Retry while the tool still runs asks again.
    ASSERT_TRUE(PressButton(dialog, IDOK));
    // The second dialog has the same caption, so without this wait the next search could find the
    // first window again while it is closing.
    ASSERT_TRUE(WaitForWindowGone(dialog, kDeadlineMs));
    dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(FileExists(toolFolder + L"new.txt"));

    // Release waits for the process to end, so the second Retry is pressed when no tool is left to
    // find.
    ASSERT_TRUE(running.Release());
    ASSERT_TRUE(PressButton(dialog, IDOK));
    ASSERT_TRUE(Ends());

    EXPECT_EQ(ReadFileBytes(toolFolder + L"new.txt"), "new");
    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
}

TEST_F(RenewerProgramTest, CancelCopiesAndStartsNothing)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    ASSERT_TRUE(WriteFileBytes(package + L"new.txt", "new"));
    RunningTool running(elsewhere);
    ASSERT_TRUE(running.Started());

    ASSERT_TRUE(Run(PlainArguments()));
    HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PressButton(dialog, IDCANCEL));
    ASSERT_TRUE(Ends());

    // Cancel must leave both sides alone: nothing copied, the package kept, and no tool started.
    EXPECT_FALSE(FileExists(toolFolder + L"new.txt"));
    EXPECT_TRUE(FileExists(package + L"new.txt"));
    EXPECT_FALSE(FileExists(toolFolder + kStartMarker));
}

TEST_F(RenewerProgramTest, MergeIniModeKeepsTheInstalledValues)
{
    const std::wstring installed = scratch / L"my settings.ini";
    const std::wstring shipped = scratch / L"shipped.ini";
    ASSERT_TRUE(WriteFileBytes(installed, "[General]\r\nVersion=1.0\r\n[Server]\r\nURL=https://mine\r\n"));
    ASSERT_TRUE(WriteFileBytes(shipped, "[General]\r\nVersion=2.0\r\n[Server]\r\nURL=\r\nTimeout=5\r\n"));

    ASSERT_TRUE(Run(L"--merge-ini \"" + shipped + L"\" \"" + installed + L"\""));
    DWORD code = 1;
    ASSERT_TRUE(renewer.WaitForExit(kDeadlineMs, &code));

    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ReadFileBytes(installed), "[General]\r\nVersion=2.0\r\n[Server]\r\nURL=https://mine\r\nTimeout=5\r\n");
}

// The tool's folder holds a blank: the arguments come quoted.
class RenewerBlankPathTest : public RenewerProgramTest,
                             public testing::WithParamInterface<const wchar_t*> {};

TEST_P(RenewerBlankPathTest, TakesQuotedFoldersWhole)
{
    const std::wstring blankTool = scratch / L"my tool\\";
    const std::wstring blankPackage = blankTool + L"temp\\Renewer\\";
    ASSERT_TRUE(MakeFolder(blankTool));
    ASSERT_TRUE(MakeFolder(blankTool + L"temp"));
    ASSERT_TRUE(MakeFolder(blankPackage));
    ASSERT_TRUE(CopyInto(StandInPath(), blankPackage));
    ASSERT_TRUE(WriteFileBytes(blankPackage + L"new.txt", "new"));

    // Strips the folder's backslash and appends the form under test. With two backslashes the
    // closing quote follows an escaped backslash and the folder arrives with one; a single
    // backslash would escape the quote and run the argument on.
    const std::wstring destination = blankTool.substr(0, blankTool.size() - 1) + GetParam();
    ASSERT_TRUE(Run(L"\"" + blankTool + L"temp/Renewer/\" \"" + destination + L"\""));
    ASSERT_TRUE(Ends());

    EXPECT_EQ(ReadFileBytes(blankTool + L"new.txt"), "new");
    EXPECT_TRUE(WaitForStart(blankTool, kDeadlineMs));
}

// The tool's folder with its last backslash (doubled before the closing
// quote, as the platform's quoting rules want) and without it.
INSTANTIATE_TEST_SUITE_P(DestinationForms, RenewerBlankPathTest, testing::Values(L"\\\\", L""));
}  // namespace
