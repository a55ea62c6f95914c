// Starts the real program from a folder laid out per test and checks what
// the user sees: the main window, or exactly the specified message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Utf8.h"
#include "MessageBoxes.h"
#include "Processes.h"
#include "ScratchFolder.h"
#include "shared/win/UniqueHandle.h"

namespace {
// Applied to each wait on its own, so a test that waits several times can run longer than this
// before it fails.
constexpr DWORD kTimeoutMs = 20000;
// Differs from the main window's caption, so a test that waits for the main window by caption does
// not mistake a message box for it.
constexpr wchar_t kCaption[] = L"VYR3DownloadTool";
constexpr wchar_t kMainWindowCaption[] = L"DownloadTool";
constexpr wchar_t kSettingsKey[] = L"Software\\Tarrova VYR3 Internet Downloader\\VYR3DownloadTool";

// GoogleTest builds a new fixture object for each test, so libraries, INI and facade log never
// carry over between tests. Within one test they do: a second start finds the same folder and
// appends to the same log.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // the program in place.
        ASSERT_TRUE(CopyInto(DistDirectory() + L"VYR3DownloadTool.exe", m_folder.Path()));
    }

    // ASSERT_TRUE needs a function returning void, and it leaves this helper, not the calling
    // test. The failure is still recorded against that test.
    void AddTestLibrary(const wchar_t* name) { ASSERT_TRUE(CopyInto(TestProgramDirectory() + name, m_folder.Path())); }

    void WriteIni(const std::string& text) { ASSERT_TRUE(WriteFileBytes(m_folder / L"VYR3DownloadTool.ini", text)); }

    // Starts the program with a current directory other than its own folder.
    void Start(ChildProcess& process)
    {
        // The test libraries also lie in this current directory. A copy loaded from there would
        // log beside itself, not in the scratch folder, so the checks of FacadeLog also show which
        // copy was loaded.
        ASSERT_TRUE(process.Start(m_folder / L"VYR3DownloadTool.exe", L"", TestProgramDirectory()));
    }

    // Answers the boxes one by one and returns their texts; the program must then end.
    std::vector<std::wstring> BoxesUntilExit(ChildProcess& process)
    {
        std::vector<std::wstring> texts;
        // A wait of 0 ms just polls. The loop then alternates between asking for the exit and
        // looking for a box for up to 200 ms.
        while (!process.WaitForExit(0)) {
            std::optional<MessageBoxInfo> box = WaitForMessageBox(process.Id(), 200);
            if (!box) {
                // Reached when no box came up within 200 ms. Polling goes on unless the process
                // has gone or six or more texts have been gathered.
                if (texts.size() > 5 || !process.IsRunning()) break;
                continue;
            }
            // EXPECT and not ASSERT, because this method returns a value; a wrong caption is
            // recorded and the box is still answered.
            EXPECT_EQ(box->caption, kCaption);
            texts.push_back(box->text);
            PressButton(box->window, IDOK);
            // Without this wait the next round could find the same box still closing and record
            // its text twice.
            WaitForWindowGone(box->window, kTimeoutMs);
        }
        // Returns at once if the loop ended on the exit; after the break it gives the program one
        // full timeout to end.
        EXPECT_TRUE(process.WaitForExit(kTimeoutMs)) << "the program must end after its message";
        return texts;
    }

    std::wstring FacadeLog() const
    {
        // The facade writes raw wchar_t data without a byte order mark, so the bytes are taken
        // over as they are. "Initialize \n" is 24 bytes and becomes 12 characters.
        std::string bytes = ReadFileBytes(m_folder / L"facade-calls.txt");
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }

    // As a fixture member it outlives the ChildProcess objects, which are locals of the test
    // bodies.
    ScratchFolder m_folder;
};

// The same text is expected for every cause, so the tests tell causes apart by the other boxes and
// by the facade log.
const std::wstring kFailed = L"Failed to load plugin.dll";
}  // namespace

TEST_F(Startup, MissingIniShowsBothMessagesInOrder)
{
    ChildProcess process;
    Start(process);
    // With no INI there is no module to load either, hence the second box. The outer parentheses
    // keep the preprocessor from splitting the macro argument at the comma inside the braces.
    EXPECT_EQ(BoxesUntilExit(process), (std::vector<std::wstring>{L"can't find VYR3DownloadTool.ini", kFailed}));
}

TEST_F(Startup, BadPluginSettingsShowOnlyTheLoadFailure)
{
    struct Case {
        const char* what;
        const char* ini;
    };
    // The "not a library" case names the INI itself: a file that exists but is no DLL. "module
    // empty" leaves the key out altogether, while "config empty" names a loadable facade and gives
    // no configuration.
    const Case cases[] = {
        {"empty ini", ""},
        {"config empty", "[Plugin]\r\nModule=TestFacade.dll\r\nConfig=\r\n"},
        {"module empty", "[Plugin]\r\nConfig=plugins.xml\r\n"},
        {"module missing", "[Plugin]\r\nModule=NoSuch.dll\r\nConfig=plugins.xml\r\n"},
        {"not a library", "[Plugin]\r\nModule=VYR3DownloadTool.ini\r\nConfig=plugins.xml\r\n"},
        {"no export", "[Plugin]\r\nModule=TestNoExport.dll\r\nConfig=plugins.xml\r\n"},
        {"export refuses the id", "[Plugin]\r\nModule=TestBundleA.dll\r\nConfig=plugins.xml\r\n"},
    };
    // All libraries are in place before the first case, so no case fails merely because its file
    // was not copied.
    AddTestLibrary(L"TestFacade.dll");
    AddTestLibrary(L"TestNoExport.dll");
    AddTestLibrary(L"TestBundleA.dll");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni(c.ini);
        // Declared inside the loop, so each case has its own process, and BoxesUntilExit sees it
        // end before the next case rewrites the INI.
        ChildProcess process;
        Start(process);
        EXPECT_EQ(BoxesUntilExit(process), std::vector<std::wstring>{kFailed});
    }
    // One check covers all cases, since the log is only appended to. It matters most for "config
    // empty": the facade there could be loaded, yet Initialize must not be called.
    EXPECT_EQ(FacadeLog().find(L"Initialize"), std::wstring::npos) << Utf8(FacadeLog());
}

TEST_F(Startup, IniThatCannotBeReadShowsOnlyTheLoadFailure)
{
    AddTestLibrary(L"TestFacade.dll");
    // These are the settings with which the main window opens in other tests, so the lock alone
    // accounts for the failure.
    WriteIni("[Plugin]\r\nModule=TestFacade.dll\r\nConfig=plugins.xml\r\n");
    // Held open without sharing: the file is there but nothing can read it.
    UniqueFileHandle locked(::CreateFileW((m_folder / L"VYR3DownloadTool.ini").c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(locked);
    ChildProcess process;
    Start(process);
    // Unlike the missing INI, the "can't find" box must not appear. The handle stays open until
    // the test returns, so the file is locked for the program's whole run.
    EXPECT_EQ(BoxesUntilExit(process), std::vector<std::wstring>{kFailed});
    EXPECT_EQ(FacadeLog(), L"");
}

TEST_F(Startup, ConfigurationTheFacadeRefusesShowsTheLoadFailure)
{
    AddTestLibrary(L"TestFacade.dll");
    // Too long a path reaches the facade as an empty one, which it refuses.
    WriteIni("[Plugin]\r\nModule=TestFacade.dll\r\nConfig=" + std::string(250, 'c') + ".xml\r\n");
    ChildProcess process;
    Start(process);
    EXPECT_EQ(BoxesUntilExit(process), std::vector<std::wstring>{kFailed});
    // Nothing between the blank and the line end means an empty string was passed; a null pointer
    // would have logged "(null)". The facade returns false for both.
    EXPECT_EQ(FacadeLog(), L"Initialize \n");
}

TEST_F(Startup, RunsMainWindowWithFacadeInitialisedFromTheProgramsFolder)
{
    AddTestLibrary(L"TestFacade.dll");
    WriteIni("[Plugin]\r\nModule=TestFacade.dll\r\nConfig=plugins.xml\r\n");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    ChildProcess process;
    Start(process);
    HWND window = WaitForWindow(process.Id(), kMainWindowCaption, kTimeoutMs);
    ASSERT_NE(window, nullptr);
    // Equality, not a search: it proves a single Initialize call with the folder put in front of
    // the Config value. No plugins.xml is created, as the facade accepts any path that is not
    // empty.
    EXPECT_EQ(FacadeLog(), L"Initialize " + m_folder.Path() + L"plugins.xml\n");
    // OpenMutexW never creates a mutex, so success means that one of this name already exists.
    UniqueKernelHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, L"VYR3 Internet Downloader"));
    EXPECT_TRUE(mutex) << "the running program holds its instance mutex";
    // A named mutex exists as long as any handle to it is open. Kept here, it would outlive the
    // program and could make the start at the end of this test look like a second instance.
    mutex.reset();

    // The template's controls, with their texts.
    struct Control {
        int id;
        const wchar_t* text;
    };
    const Control controls[] = {{1013, L"搜索"}, {1014, L"取消"}, {1015, L"下载"}};
    for (const Control& control : controls) {
        HWND item = ::GetDlgItem(window, control.id);
        ASSERT_NE(item, nullptr) << control.id;
        EXPECT_EQ(WindowText(item), control.text);
    }
    for (int id : {1007, 1008, 1009, 1010, 1011, 1012, 1019, 1020, 1021, 1023})
        EXPECT_NE(::GetDlgItem(window, id), nullptr) << id;

    // Enter and Esc do nothing; only a close request ends the program.
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // SendMessageW returns after the window has handled the message, so both effects can be
    // checked straight away.
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(process.IsRunning());

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // Starts at 1 so that an exit code that was never filled in cannot pass for 0.
    DWORD code = 1;
    EXPECT_TRUE(process.WaitForExit(kTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
    // The window's placement went to the application's per-user key.
    UniqueRegKey settings;
    // The key was deleted before the start, so finding it now shows that this run wrote it.
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, settings.put()), ERROR_SUCCESS);

    // The instance mutex went with it: the next start shows the window again.
    ChildProcess again;
    Start(again);
    HWND second = WaitForWindow(again.Id(), kMainWindowCaption, kTimeoutMs);
    ASSERT_NE(second, nullptr);
    ::PostMessageW(second, WM_CLOSE, 0, 0);
    EXPECT_TRUE(again.WaitForExit(kTimeoutMs));
}

TEST_F(Startup, SecondInstanceShowsItsMessageAndLeavesTheFirstAlone)
{
    AddTestLibrary(L"TestFacade.dll");
    WriteIni("[Plugin]\r\nModule=TestFacade.dll\r\nConfig=plugins.xml\r\n");
    ChildProcess first;
    Start(first);
    HWND window = WaitForWindow(first.Id(), kMainWindowCaption, kTimeoutMs);
    // The main window proves that the first instance is fully up before the second one starts.
    ASSERT_NE(window, nullptr);

    ChildProcess second;
    Start(second);
    EXPECT_EQ(BoxesUntilExit(second), std::vector<std::wstring>{L"同一时刻只能有一个程序运行！"});
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(::IsWindowVisible(window));
    // Both starts share one folder and one log, so an Initialize call by the second would add
    // another line.
    EXPECT_EQ(FacadeLog(), L"Initialize " + m_folder.Path() + L"plugins.xml\n") << "the second start loads nothing";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.WaitForExit(kTimeoutMs));
}
