// The real Renewer.exe as the tool starts it, with a stand-in for the tool
// that notes each start beside itself.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "MessageBoxes.h"
#include "Processes.h"
#include "Renewer/IsProcessRunning.h"
#include "ScratchFolder.h"
#include "shared/win/UniqueHandle.h"
#include "tests/Renewer/ToolStandIn.h"

namespace {
constexpr wchar_t kToolExe[] = L"VYR3DownloadTool.exe";
constexpr wchar_t kDialogCaption[] = L"Renewer";
constexpr DWORD kDeadlineMs = 15000;

std::wstring StandInPath() { return TestProgramDirectory() + L"renewer-stand-in\\" + kToolExe; }
std::wstring RenewerPath() { return DistDirectory() + L"Renewer.exe"; }

// CreateDirectoryW makes one level and fails on an existing folder, so callers create parents
// first and each folder once.
bool MakeFolder(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

// True once the stand-in in `folder` has noted a whole start.
bool WaitForStart(const std::wstring& folder, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        const std::string marker = ReadFileBytes(folder + kStartMarker);
        if (!marker.empty() && marker.back() == '\n') return true;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
}

// The search goes by name across the system, so a tool started from any folder counts, not just
// one from this test's scratch folder.
bool WaitUntilNoToolRuns(DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (IsProcessRunning(kToolExe)) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}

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
        // An updater may still sit in its dialog after a failed assertion. It is ended before the
        // wait below and before the scratch folder, a member, is destroyed.
        renewer.Kill();
        EXPECT_TRUE(WaitUntilNoToolRuns(kDeadlineMs));
    }

    // The command line the tool has always used: unquoted, the package
    // folder written with forward slashes, the tool's folder with a backslash.
    std::wstring PlainArguments() const { return scratch / L"tool\\temp/Renewer/ " + toolFolder; }

    bool Run(const std::wstring& arguments) { return renewer.Start(RenewerPath(), arguments); }
    bool Ends() { return renewer.WaitForExit(kDeadlineMs); }
    HWND WaitForDialog() { return WaitForWindow(renewer.Id(), kDialogCaption, kDeadlineMs); }

    // Declared first because the paths below are built from it.
    ScratchFolder scratch;
    const std::wstring toolFolder = scratch / L"tool\\";
    const std::wstring package = scratch / L"tool\\temp\\Renewer\\";
    const std::wstring elsewhere = scratch / L"elsewhere\\";
    ChildProcess renewer;
};

TEST_F(RenewerProgramTest, CopiesThePackageAndStartsTheNewTool)
{
    // The tool's own folder gets no executable here, so a start can succeed only if the copy
    // brought the program over first.
    ASSERT_TRUE(CopyInto(StandInPath(), package));
    ASSERT_TRUE(WriteFileBytes(package + L"VYR3DownloadTool.ini", "new"));
    ASSERT_TRUE(MakeFolder(package + L"plugins"));
    ASSERT_TRUE(MakeFolder(package + L"plugins\\books"));
    ASSERT_TRUE(WriteFileBytes(package + L"plugins\\books\\Foliofetch.dll", "plug-in"));
    ASSERT_TRUE(WriteFileBytes(toolFolder + L"VYR3DownloadTool.ini", "old"));

    ASSERT_TRUE(Run(PlainArguments()));
    ASSERT_TRUE(Ends());

    // Only the copied program can note its start in the tool's folder.
    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
    EXPECT_EQ(ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini"), "new");
    EXPECT_EQ(ReadFileBytes(toolFolder + L"plugins\\books\\Foliofetch.dll"), "plug-in");
    // The package is copied, not moved, so its files remain.
    EXPECT_TRUE(FileExists(package + L"VYR3DownloadTool.ini"));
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

TEST_F(RenewerProgramTest, StartsTheToolWhenItCannotReplaceItself)
{
    // Installed beside the tool, as the tool starts it.
    ASSERT_TRUE(CopyInto(RenewerPath(), toolFolder));
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    // The updater runs from the tool's folder, and Windows does not let a running executable be
    // overwritten, so copying this file fails in the middle of the update.
    ASSERT_TRUE(WriteFileBytes(package + L"Renewer.exe", "a newer updater"));
    // Read before the run, so the later comparison shows that the failed replacement left the file
    // untouched.
    const std::string installed = ReadFileBytes(toolFolder + L"Renewer.exe");

    ASSERT_TRUE(renewer.Start(toolFolder + L"Renewer.exe", PlainArguments()));
    ASSERT_TRUE(Ends());

    EXPECT_TRUE(WaitForStart(toolFolder, kDeadlineMs));
    EXPECT_EQ(ReadFileBytes(toolFolder + L"Renewer.exe"), installed);
}

TEST_F(RenewerProgramTest, EndsAtOnceWithTooFewArguments)
{
    ASSERT_TRUE(CopyInto(StandInPath(), toolFolder));
    ASSERT_TRUE(WriteFileBytes(package + L"new.txt", "new"));
    // Even a running tool gets no dialog: the program ends before it looks.
    RunningTool running(elsewhere);
    ASSERT_TRUE(running.Started());

    // One run has no arguments and the next has the package folder alone; both lack the
    // destination.
    for (const std::wstring& arguments : {std::wstring(), package}) {
        SCOPED_TRACE(arguments);
        ASSERT_TRUE(Run(arguments));
        EXPECT_TRUE(Ends());
        // Ends a run that missed its deadline, so the next round does not start beside it.
        renewer.Kill();
    }

    EXPECT_FALSE(FileExists(toolFolder + L"new.txt"));
    EXPECT_FALSE(FileExists(toolFolder + kStartMarker));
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
