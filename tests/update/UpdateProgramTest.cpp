// The real program installed in a folder whose path holds a blank, offered a
// new version by the run's HTTPS server: the question, the check of the
// package's signature, the hand-over to the real updater, the copy, and the
// start of the new version.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "Utf8.h"
#include "MessageBoxes.h"
#include "Processes.h"
#include "ScratchFolder.h"
#include "SpawnedProcesses.h"
#include "Waiting.h"
#include "tests/net/TestServers.h"
#include "shared/win/UniqueHandle.h"
#include "tests/update/TestPublisher.h"
#include "tests/update/UpdateTestNames.h"

namespace {

// Upper bound for one wait, not a fixed pause: the polling waits return as soon as their condition
// holds, so a passing run rarely comes near it.
constexpr DWORD kTimeoutMs = 30000;
constexpr wchar_t kMainWindowCaption[] = L"DownloadTool";
constexpr wchar_t kToolExe[] = L"VYR3DownloadTool.exe";
constexpr int kLogEditId = 1019;
// Differs from the package's readme ("version 2.0"), so reading this one file tells whether an
// update was installed, refused or rolled back.
const char kInstalledReadme[] = "version 1.0\r\n";

// The ids of the tool's processes that run now.
std::vector<DWORD> RunningTools()
{
    std::vector<DWORD> ids;
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is filled in first.
    entry.dwSize = sizeof(entry);
    // A failed snapshot gives an empty list, the same answer as no tool running.
    for (BOOL more = snapshot && ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        // szExeFile holds the bare file name, so a copy running from any folder counts. The
        // comparison ignores case.
        if (::lstrcmpiW(entry.szExeFile, kToolExe) == 0) ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

// A process of the tool other than `known`, as the updater starts it.
DWORD WaitForToolOtherThan(DWORD known, DWORD timeoutMs)
{
    // Zero stands for "none yet" and is what the caller gets after a timeout. The old and the
    // restarted tool share one file name, so only the process id tells them apart.
    DWORD found = 0;
    WaitUntil(timeoutMs, [&] {
        for (DWORD id : RunningTools())
            if (id != known) found = id;
        return found != 0;
    });
    return found;
}

bool WaitForText(HWND control, const std::wstring& part, DWORD timeoutMs)
{
    // Reads the control anew at each poll and looks for a part of the text, since the log may hold
    // other lines around the awaited one.
    return WaitUntil(timeoutMs, [&] { return WindowText(control).find(part) != std::wstring::npos; });
}

// Each test gets a fresh installation at version 1.0 and a server folder that announces 2.0. The
// package is not served here: a test calls ServePackage before StartAndAccept, or leaves it out to
// see the download fail.
class UpdateProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryW(toolFolder.c_str(), nullptr));
        ASSERT_TRUE(CopyInto(DistDirectory() + kToolExe, toolFolder));
        ASSERT_TRUE(CopyInto(DistDirectory() + L"Renewer.exe", toolFolder));
        ASSERT_TRUE(CopyInto(DistDirectory() + L"IssSCSIDll.dll", toolFolder));
        ASSERT_TRUE(CopyInto(TestProgramDirectory() + L"TestFacade.dll", toolFolder));
        // The client certificate of the test PKI is installed under the name ca.p12.
        ASSERT_TRUE(::CopyFileW(PkiFile(L"client.p12").c_str(), (toolFolder + L"ca.p12").c_str(), FALSE));
        ASSERT_TRUE(WriteFileBytes(toolFolder + L"readme.txt", kInstalledReadme));
        // Newer than the Version=1.0 written below, which is what makes the tool ask its question.
        ASSERT_TRUE(WriteFileBytes(served.Path() + L"version.ini", "[General]\r\nVersion=2.0\r\n"));
        // AutoUpdate stands before UpdatePath here, while the tests of a successful update expect
        // the reverse. A settings file compared after an update therefore cannot pass by having
        // been left untouched.
        ASSERT_TRUE(WriteFileBytes(toolFolder + L"VYR3DownloadTool.ini",
                                   "[Plugin]\r\nModule=TestFacade.dll\r\nConfig=plugins.xml\r\n"
                                   "[General]\r\nVersion=1.0\r\n"
                                   "[Update]\r\nAutoUpdate=1\r\nUpdatePath=" +
                                       Utf8(served.Url(L"version.ini")) + "\r\n" + PublicKeyLine()));
    }

    // The publisher's key as the installed settings hold it; an update keeps it.
    static std::string PublicKeyLine()
    {
        // Ends its own line, so a section can follow it directly, and serves both the installed
        // settings and the expected ones, which keeps the two from drifting apart.
        return "PublicKey=" + Utf8(PublicKeyFixture(UpdatePackagesFolder(), L"publisher-key.txt")) + "\r\n";
    }

    // The package and, unless null, a signature of the fixtures.
    void ServePackage(const wchar_t* package = L"new-version.zip", const wchar_t* signature = L"new-version.zip.sig")
    {
        // FALSE lets the copy replace a package served before, which the test with several
        // packages in one run relies on.
        ASSERT_TRUE(::CopyFileW((UpdatePackagesFolder() + package).c_str(), PackageOnServer().c_str(), FALSE));
        // Null copies no signature but does not remove one already on the server; a caller that
        // serves twice has to delete it first.
        if (signature != nullptr) {
            ASSERT_TRUE(::CopyFileW((UpdatePackagesFolder() + signature).c_str(),
                                    (PackageOnServer() + L".sig").c_str(), FALSE));
        }
    }
    // Whatever fixture is served, it gets this one name beside version.ini, the name the tool asks
    // the server for.
    std::wstring PackageOnServer() const { return served.Path() + L"VYR3DownloadTool.zip"; }

    // Starts the installed tool and answers its question with Yes.
    void StartAndAccept() { StartAndAccept(tool); }
    // Takes the process as a parameter so that a test can run the tool several times, each with a
    // ChildProcess of its own. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    void StartAndAccept(ChildProcess& process)
    {
        ASSERT_TRUE(process.Start(toolFolder + kToolExe, L"", toolFolder));
        const std::optional<MessageBoxInfo> question = WaitForMessageBox(process.Id(), kTimeoutMs);
        ASSERT_TRUE(question.has_value()) << "no question about the new version";
        EXPECT_EQ(L"自动更新", question->caption);
        EXPECT_EQ(L"检测到工具有新版本，是否立即更新？", question->text);
        ASSERT_TRUE(PressButton(question->window, IDYES));
    }

    void TearDown() override
    {
        // With no such window the first poll succeeds at once. Otherwise WM_CLOSE is only posted,
        // so the window may still be there on the next line, and the poll repeats until it has
        // gone.
        EXPECT_TRUE(WaitUntil(kTimeoutMs, [] {
            if (HWND window = ::FindWindowW(kNewVersionWindowClass, nullptr)) ::PostMessageW(window, WM_CLOSE, 0, 0);
            return ::FindWindowW(kNewVersionWindowClass, nullptr) == nullptr;
        }));
        // A version the updater started and a failed test left running.
        for (DWORD id : RunningTools()) AdoptedProcess(id).WaitForExit(0);
    }

    ScratchFolder scratch;
    // Built from scratch, so it must be declared after it: members are initialised in the order of
    // declaration. The trailing backslash lets the tests append file names directly; the blank is
    // the one the command lines have to survive.
    const std::wstring toolFolder = scratch / L"my tool\\";
    ServedFolder served;
    // Declared last and so destroyed first, before the server folder and the scratch folder its
    // program runs from.
    ChildProcess tool;
};

TEST_F(UpdateProgram, YesReplacesTheToolOnceItIsGoneAndStartsTheNewVersion)
{
    ServePackage();
    StartAndAccept();
    // Taken after Yes was pressed, so the printed figure leaves out the tool's start and the wait
    // for the question.
    const ULONGLONG accepted = ::GetTickCount64();

    // Looked up by its parent, the tool's process id, before the test waits for the tool to end.
    AdoptedProcess renewer(WaitForSpawnedProcess(tool.Id(), L"Renewer.exe", kTimeoutMs));
    ASSERT_TRUE(renewer.IsValid()) << "the updater was not started";
    ASSERT_TRUE(tool.WaitForExit(kTimeoutMs)) << "the tool's window did not close after the hand-over";
    // No click after Yes: the updater waits for the tool by itself.
    ASSERT_TRUE(WaitUntil(kTimeoutMs, [] { return ::FindWindowW(kNewVersionWindowClass, nullptr) != nullptr; }))
        << "the new version did not come up";
    std::printf("[ figure ] Yes to the new version's window: %llu ms\n", ::GetTickCount64() - accepted);
    // A timeout of 0 looks without waiting: by now the new version is up, so a question from the
    // updater would have had to come earlier.
    EXPECT_EQ(nullptr, WaitForWindow(renewer.Id(), L"Renewer", 0)) << "the updater asked although the tool had ended";
    // The new version writes its path into the marker after making it.
    const std::wstring started = toolFolder + kToolExe;
    // The marker can exist while still empty, which reads as an empty path and is polled again, so
    // the check waits for the value and not for the file.
    EXPECT_EQ(started, WaitForValue(kTimeoutMs, started, [&] {
                  const std::string marker = ReadFileBytes(toolFolder + kNewVersionMarker);
                  // The file holds raw UTF-16, so the byte count is divided by the size of a
                  // character: 40 bytes make a path of 20 characters.
                  return std::wstring(reinterpret_cast<const wchar_t*>(marker.data()), marker.size() / sizeof(wchar_t));
              }));
    // The updater's copy ends once the new version is up, taking its work folder with it.
    EXPECT_TRUE(WaitUntil(kTimeoutMs, [&] { return !FileExists(toolFolder + L"temp\\RenewerSwap"); }));
    EXPECT_EQ("version 2.0\r\n", ReadFileBytes(toolFolder + L"readme.txt"));
    EXPECT_TRUE(FileExists(toolFolder + L"extras\\notes.txt")) << "a folder new in this version";
    EXPECT_TRUE(FileExists(toolFolder + L"TestFacade.dll")) << "files outside the package stay";
    // The user's settings stay, the version is the package's.
    EXPECT_EQ("[Plugin]\r\nModule=TestFacade.dll\r\nConfig=plugins.xml\r\n[General]\r\nVersion=2.0\r\n"
              "[Update]\r\nUpdatePath=" + Utf8(served.Url(L"version.ini")) + "\r\nAutoUpdate=1\r\n" +
                  PublicKeyLine(),
              ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini"));
    EXPECT_FALSE(FileExists(toolFolder + L"temp\\VYR3DownloadTool.zip"));
    EXPECT_FALSE(FileExists(toolFolder + L"temp\\version.ini"));
    EXPECT_FALSE(FileExists(toolFolder + L"temp\\Renewer")) << "the unpack folder was taken whole";
}

TEST_F(UpdateProgram, WholeReleaseRestartsTheRealToolAtTheNewVersionWithTheSettingsKept)
{
    ServePackage(L"release.zip", L"release.zip.sig");
    // Not part of what SetUp installs: it stands for a settings file the user already has, and
    // must read the same after the update.
    ASSERT_TRUE(WriteFileBytes(toolFolder + L"Foliofetch.ini", "[Server]\r\nURL=https://books.mine/list.txt\r\n"));
    StartAndAccept();
    const ULONGLONG accepted = ::GetTickCount64();
    ASSERT_TRUE(tool.WaitForExit(kTimeoutMs)) << "the tool's window did not close after the hand-over";

    // The old process has ended by now, and its id is passed only to leave it out of the search.
    AdoptedProcess restarted(WaitForToolOtherThan(tool.Id(), kTimeoutMs));
    ASSERT_TRUE(restarted.IsValid()) << "the new version was not started";
    HWND window = WaitForWindow(restarted.Id(), kMainWindowCaption, kTimeoutMs);
    ASSERT_NE(nullptr, window);
    std::printf("[ figure ] Yes to the real new version's window: %llu ms\n", ::GetTickCount64() - accepted);
    EXPECT_TRUE(WaitUntil(kTimeoutMs, [&] { return !FileExists(toolFolder + L"temp\\RenewerSwap"); }))
        << "the updater did not keep the new version";

    // The released programs are the built ones with these 15 bytes appended, so they still run but
    // can be told from the installed copies.
    const std::string tag = "\r\nrelease 2.0\r\n";
    // The three DLLs were not installed by SetUp, so the update has to add them, while the first
    // two names are replaced. EXPECT_TRUE on the comparison keeps a failure from printing whole
    // binaries.
    for (const wchar_t* name : {kToolExe, L"Renewer.exe", L"Plugin.dll", L"Foliofetch.dll", L"TQM5520BVYRLIB.dll"})
        EXPECT_TRUE(ReadFileBytes(toolFolder + name) == ReadFileBytes(DistDirectory() + name) + tag) << Utf8(name);
    EXPECT_EQ("a folder new in this version\r\n", ReadFileBytes(toolFolder + L"docs\\notes.txt"));
    // The [Certificate] section was not in the installed settings and must be there afterwards,
    // behind the user's own values.
    EXPECT_EQ("[Plugin]\r\nModule=TestFacade.dll\r\nConfig=plugins.xml\r\n[General]\r\nVersion=2.0\r\n"
              "[Update]\r\nUpdatePath=" + Utf8(served.Url(L"version.ini")) + "\r\nAutoUpdate=1\r\n" +
                  PublicKeyLine() + "[Certificate]\r\nPassword=\r\n",
              ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini"));
    EXPECT_EQ("[Server]\r\nURL=https://books.mine/list.txt\r\n", ReadFileBytes(toolFolder + L"Foliofetch.ini"));
    // Its check has read the server's version file (and deleted it) without asking again.
    EXPECT_TRUE(WaitUntil(kTimeoutMs, [&] { return !FileExists(toolFolder + L"temp\\version.ini"); }));
    // Passes only by running out its three seconds. It comes after the version file is gone, when
    // the check has already read the server's version.
    EXPECT_FALSE(WaitForMessageBox(restarted.Id(), 3000).has_value()) << "the update was offered again";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(restarted.WaitForExit(kTimeoutMs));
}

TEST_F(UpdateProgram, NewVersionThatEndsAtOnceIsRolledBackAndTheNextStartSaysSo)
{
    ServePackage(L"exits-at-once.zip", L"exits-at-once.zip.sig");
    // Both files are read before the start, because the update overwrites them and the rollback is
    // judged byte by byte against these copies.
    const std::string installedSettings = ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini");
    const std::string installedTool = ReadFileBytes(toolFolder + kToolExe);
    StartAndAccept();
    ASSERT_TRUE(tool.WaitForExit(kTimeoutMs)) << "the tool's window did not close after the hand-over";

    // The old version is back and started once the updater has put its work away; it offers the update again.
    ASSERT_TRUE(WaitUntil(kTimeoutMs, [&] { return !FileExists(toolFolder + L"temp\\RenewerSwap"); }));
    AdoptedProcess restarted(WaitForToolOtherThan(tool.Id(), kTimeoutMs));
    ASSERT_TRUE(restarted.IsValid()) << "the old version was not started again";
    const std::optional<MessageBoxInfo> question = WaitForMessageBox(restarted.Id(), kTimeoutMs);
    ASSERT_TRUE(question.has_value());
    // The restored tool is at 1.0 and the server still offers 2.0, so the question returns. Yes
    // would start the same failing update again.
    ASSERT_TRUE(PressButton(question->window, IDNO));
    HWND window = WaitForWindow(restarted.Id(), kMainWindowCaption, kTimeoutMs);
    ASSERT_NE(nullptr, window);
    HWND log = ::GetDlgItem(window, kLogEditId);
    EXPECT_TRUE(WaitForText(log, L"新版本 2.0 启动后立即退出（退出码 3），已恢复原版本", kTimeoutMs)) << Utf8(WindowText(log));

    EXPECT_EQ(installedTool, ReadFileBytes(toolFolder + kToolExe));
    EXPECT_EQ(installedSettings, ReadFileBytes(toolFolder + L"VYR3DownloadTool.ini"));
    EXPECT_EQ(kInstalledReadme, ReadFileBytes(toolFolder + L"readme.txt"));
    EXPECT_FALSE(FileExists(toolFolder + L"extras"));
    // The test never writes this marker, so it came in with the package, and its absence shows
    // that added files are taken out again as well as replaced ones put back.
    EXPECT_FALSE(FileExists(toolFolder + kExitAtOnceMarker));
    EXPECT_FALSE(FileExists(toolFolder + L"temp\\RenewerRefused.txt")) << "shown once";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(restarted.WaitForExit(kTimeoutMs));
}

TEST_F(UpdateProgram, YesWithoutAPackageKeepsTheToolRunning)
{
    // version.ini is served but no package, so the question comes as usual and only the download
    // after Yes fails.
    StartAndAccept();
    HWND window = WaitForWindow(tool.Id(), kMainWindowCaption, kTimeoutMs);
    ASSERT_NE(nullptr, window);
    const std::wstring failure = L"下载文件 '" + served.Url(L"VYR3DownloadTool.zip") + L"' 失败!";
    HWND log = ::GetDlgItem(window, kLogEditId);
    EXPECT_TRUE(WaitForText(log, failure, kTimeoutMs)) << Utf8(WindowText(log));
    // Longer than the hand-over's pause before the window would close.
    EXPECT_FALSE(tool.WaitForExit(4000)) << "the window must stay open";
    EXPECT_FALSE(HasSpawnedProcess(tool.Id(), L"Renewer.exe"));
    EXPECT_EQ(kInstalledReadme, ReadFileBytes(toolFolder + L"readme.txt"));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(tool.WaitForExit(kTimeoutMs));
}

TEST_F(UpdateProgram, YesWithoutTheUpdaterKeepsTheToolRunning)
{
    ServePackage();
    // Removed before the start, so the download, the signature check and the unpacking all succeed
    // and only the start of the updater fails.
    ASSERT_TRUE(::DeleteFileW((toolFolder + L"Renewer.exe").c_str()));
    StartAndAccept();
    HWND window = WaitForWindow(tool.Id(), kMainWindowCaption, kTimeoutMs);
    ASSERT_NE(nullptr, window);
    // Shows that the package got through its checks, so the error that follows is about the
    // updater and not about the package.
    ASSERT_TRUE(WaitForFile(toolFolder + L"temp\\Renewer\\readme.txt", kTimeoutMs)) << "the package was not unpacked";
    // The shell tells the user that the updater is missing.
    MessageBoxAnswerer shellError(IDOK, tool.Id());
    EXPECT_TRUE(shellError.WaitForCount(1, kTimeoutMs)) << "no word of the missing updater";
    // The check ends by deleting the version file; the window must outlive it.
    EXPECT_TRUE(WaitUntil(kTimeoutMs, [&] { return !FileExists(toolFolder + L"temp\\version.ini"); }));
    EXPECT_FALSE(tool.WaitForExit(2000)) << "the window must stay open when the updater cannot start";
    EXPECT_EQ(kInstalledReadme, ReadFileBytes(toolFolder + L"readme.txt"));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(tool.WaitForExit(kTimeoutMs));
}

// A package without the publisher's valid signature: the log pane says why,
// nothing is installed and the tool keeps running.
TEST_F(UpdateProgram, YesWithAPackageThatIsNotThePublishersKeepsTheToolRunning)
{
    struct Case {
        const wchar_t* what;
        const wchar_t* package;
        const wchar_t* signature;
    } cases[] = {
        {L"unsigned", L"new-version.zip", nullptr},
        {L"signed with another key", L"work.zip", L"foreign-work.zip.sig"},
        {L"changed after signing", L"tampered.zip", L"work.zip.sig"},
        {L"malformed signature", L"work.zip", L"half-work.zip.sig"},
    };
    // Stops before the reason itself, which differs from case to case, so one text serves them
    // all.
    const std::wstring refusal = L"更新包 '" + served.Url(L"VYR3DownloadTool.zip") + L"' 未通过签名检查，未安装!\r\n原因：";
    // The rounds share one installation. That works because a refused package must leave it as it
    // was, so each round starts from version 1.0 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf8(c.what));
        ::DeleteFileW((PackageOnServer() + L".sig").c_str());
        // The signature of the round before has just been deleted, so the unsigned case does not
        // depend on being first in the list.
        ServePackage(c.package, c.signature);
        ChildProcess run;
        StartAndAccept(run);
        HWND window = WaitForWindow(run.Id(), kMainWindowCaption, kTimeoutMs);
        ASSERT_NE(nullptr, window);
        HWND log = ::GetDlgItem(window, kLogEditId);
        EXPECT_TRUE(WaitForText(log, refusal, kTimeoutMs)) << Utf8(WindowText(log));
        // Longer than the hand-over's pause before the window would close.
        EXPECT_FALSE(run.WaitForExit(4000)) << "the window must stay open";
        EXPECT_FALSE(HasSpawnedProcess(run.Id(), L"Renewer.exe"));
        EXPECT_EQ(kInstalledReadme, ReadFileBytes(toolFolder + L"readme.txt"));
        // The unpack folder is looked at as well as the installed readme, since a package must be
        // refused before it is unpacked and not just before it is copied.
        EXPECT_FALSE(FileExists(toolFolder + L"temp\\Renewer\\readme.txt")) << "nothing unpacked";
        EXPECT_FALSE(FileExists(toolFolder + L"temp\\VYR3DownloadTool.zip")) << "nothing kept";

        ::PostMessageW(window, WM_CLOSE, 0, 0);
        // ASSERT rather than EXPECT: the next round must not start while this tool still runs from
        // the same folder.
        ASSERT_TRUE(run.WaitForExit(kTimeoutMs));
    }
}

}  // namespace
