// The main program started with the real framework library and the plug-in
// configuration the build lays beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "MessageBoxes.h"
#include "Processes.h"
#include "ScratchFolder.h"

namespace {
constexpr DWORD kTimeoutMs = 20000;
}

TEST(HostStart, MainWindowOpensWithTheRealFrameworkAndConfiguration)
{
    ScratchFolder folder;
    // The program runs from a copy, so each file it needs must be listed here.
    for (const wchar_t* name : {L"VYR3DownloadTool.exe", L"VYR3DownloadTool.ini", L"Plugin.dll", L"PluginConfig.xml",
                                L"DeviceConnecter.dll", L"IssSCSIDll.dll"})
        ASSERT_TRUE(CopyInto(DistDirectory() + name, folder.Path())) << name;

    ChildProcess program;
    ASSERT_TRUE(program.Start(folder / L"VYR3DownloadTool.exe", L"", TestProgramDirectory()));
    HWND window = WaitForWindow(program.Id(), L"DownloadTool", kTimeoutMs);
    if (window == nullptr) {
        // A timeout of 0 asks just for a box that is already open; its text goes into the failure
        // message to show why the start went wrong.
        std::optional<MessageBoxInfo> box = WaitForMessageBox(program.Id(), 0);
        FAIL() << "no main window; message box: " << (box ? testing::PrintToString(box->text) : "none");
    }
    // A main window may open despite a reported error, so this is checked as well.
    EXPECT_FALSE(WaitForMessageBox(program.Id(), 0).has_value());
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // Starts as 1, so an exit code never filled in fails the check below.
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(kTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
}
