// Installs the tool silently into a fresh folder, starts the installed
// program until its main window shows, and uninstalls it again.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr DWORD kInstallTimeoutMs = 60000;

const std::vector<std::wstring> kInstalledFiles = {
    L"VYR3DownloadTool.exe", L"Renewer.exe", L"ProtectPassword.exe", L"Plugin.dll", L"Foliofetch.dll",
    L"TQM5520BVYRLIB.dll", L"DeviceConnecter.dll", L"IssSCSIDll.dll", L"PluginConfig.xml",
    L"VYR3DownloadTool.ini", L"Foliofetch.ini", L"Uninstall.exe"};

std::wstring SetupProgram() { return DistDirectory() + L"..\\installer\\VYR3DownloadTool-setup.exe"; }

std::wstring MenuShortcut() {
    wchar_t programs[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    return std::wstring(programs) + L"\\VYR3 Download Tool\\VYR3 Download Tool.lnk";
}

std::wstring IniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[512] = {};
    ::GetPrivateProfileStringW(section, key, L"<missing>", value, 512, file.c_str());
    return value;
}

std::wstring FileVersion(const std::wstring& file) {
    DWORD ignored = 0;
    std::vector<char> block(::GetFileVersionInfoSizeW(file.c_str(), &ignored));
    if (block.empty() || !::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
        return L"<none>";
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\FileVersion",
                          reinterpret_cast<void**>(&text), &length))
        return L"<none>";
    return std::wstring(text, length > 0 ? length - 1 : 0);
}

bool IsProgramOrLibrary(const std::wstring& name) {
    const std::wstring extension = name.substr(name.size() - 4);
    return extension == L".exe" || extension == L".dll";
}

bool RunToEnd(const std::wstring& program, const std::wstring& arguments) {
    ChildProcess process;
    DWORD code = 1;
    return process.Start(program, arguments) && process.WaitForExit(kInstallTimeoutMs, &code) && code == 0;
}

// The uninstaller hands its work to a copy of itself and returns at once.
bool WaitUntilGone(const std::wstring& path) {
    const ULONGLONG deadline = ::GetTickCount64() + kInstallTimeoutMs;
    while (FileExists(path)) {
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(100);
    }
    return true;
}

TEST(Installer, InstallsStartsAndUninstallsForOneUser)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"Install Here";
    // "/D=" comes last and unquoted, even with a blank in the path.
    ASSERT_TRUE(RunToEnd(SetupProgram(), L"/S /D=" + folder));
    for (const std::wstring& name : kInstalledFiles) EXPECT_TRUE(FileExists(folder + L"\\" + name)) << name;
    EXPECT_FALSE(FileExists(folder + L"\\PenSimulator.ini"));
    EXPECT_FALSE(FileExists(folder + L"\\ca.p12"));
    EXPECT_TRUE(FileExists(MenuShortcut()));
    EXPECT_EQ(IniValue(folder + L"\\Foliofetch.ini", L"Server", L"URL"), L"");
    EXPECT_EQ(IniValue(folder + L"\\VYR3DownloadTool.ini", L"Plugin", L"Module"), L"Plugin.dll");
    const std::wstring version = IniValue(folder + L"\\VYR3DownloadTool.ini", L"General", L"Version");
    for (const std::wstring& name : kInstalledFiles) {
        if (IsProgramOrLibrary(name) && name != L"Uninstall.exe") {
            EXPECT_EQ(FileVersion(folder + L"\\" + name), version) << name;
        }
    }

    {
        ChildProcess tool;
        ASSERT_TRUE(tool.Start(folder + L"\\VYR3DownloadTool.exe", L"", folder));
        HWND main = WaitForWindow(tool.Id(), L"DownloadTool", 30000);
        ASSERT_NE(main, nullptr);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_TRUE(tool.WaitForExit(30000));
    }

    // The user's own files in the program's folder survive the uninstall.
    const std::wstring userFile = folder + L"\\temp\\kept.bda";
    ::CreateDirectoryW((folder + L"\\temp").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(userFile, "book data"));

    ASSERT_TRUE(RunToEnd(folder + L"\\Uninstall.exe", L"/S"));
    EXPECT_TRUE(WaitUntilGone(folder + L"\\Uninstall.exe"));
    for (const std::wstring& name : kInstalledFiles) EXPECT_FALSE(FileExists(folder + L"\\" + name)) << name;
    // The copy removes the shortcuts after the program's files.
    EXPECT_TRUE(WaitUntilGone(MenuShortcut()));
    EXPECT_TRUE(FileExists(userFile));
}

} // namespace
