// Installs the tool silently into a fresh folder, checks what the
// installation put into the Start menu and Apps & features, starts the
// installed program until its main window shows, and uninstalls it again,
// checking that nothing of it is left behind. A reinstall over a configured
// installation keeps the user's settings.
//
// The installer speaks the user's display language when that is Chinese and
// English otherwise. CTest runs this program as the machine is and again
// under a Chinese and a German system (Wine takes the language from LC_ALL);
// VYR3_INSTALLER_UI_LANGUAGE names the language such a run asked for, so a
// run in which the language did not take effect fails instead of testing
// the same language twice.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Utf8.h"
#include "tests/support/Waiting.h"

namespace {

constexpr DWORD kInstallTimeoutMs = 60000;
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VYR3DownloadTool";

const std::vector<std::wstring> kInstalledFiles = {
    L"VYR3DownloadTool.exe", L"Renewer.exe", L"ProtectPassword.exe", L"Plugin.dll", L"Foliofetch.dll",
    L"TQM5520BVYRLIB.dll", L"DeviceConnecter.dll", L"IssSCSIDll.dll", L"PluginConfig.xml",
    L"VYR3DownloadTool.ini", L"Foliofetch.ini", L"Uninstall.exe"};

// What the user sees of the installation in one language: the Start-menu
// folder (named after the product), its two shortcuts, and the name in
// Apps & features.
struct ProductNames {
    const wchar_t* product;
    const wchar_t* uninstallLink;
};
constexpr ProductNames kEnglish{L"VYR3 Download Tool", L"Uninstall VYR3 Download Tool"};
constexpr ProductNames kChinese{L"VYR3 点读笔下载工具", L"卸载 VYR3 点读笔下载工具"};

bool ChineseSystem() { return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CHINESE; }
const ProductNames& ExpectedNames() { return ChineseSystem() ? kChinese : kEnglish; }
const ProductNames& OtherNames() { return ChineseSystem() ? kEnglish : kChinese; }

std::wstring UserInterfaceLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    return name;
}

std::wstring SetupProgram() { return DistDirectory() + L"..\\installer\\VYR3DownloadTool-setup.exe"; }

std::wstring MenuFolder(const ProductNames& names) {
    wchar_t programs[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    return std::wstring(programs) + L"\\" + names.product;
}
std::wstring ProgramLink(const ProductNames& names) { return MenuFolder(names) + L"\\" + names.product + L".lnk"; }
std::wstring UninstallLink(const ProductNames& names) {
    return MenuFolder(names) + L"\\" + names.uninstallLink + L".lnk";
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool UninstallEntryExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// A text value of the Apps & features entry; nothing when it is missing.
std::optional<std::wstring> UninstallValue(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

std::wstring IniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[4096] = {};
    ::GetPrivateProfileStringW(section, key, L"<missing>", value, 4096, file.c_str());
    return value;
}

// The publisher's key the installer carries: the one in the settings it packs.
std::wstring ShippedPublicKey() {
    return IniValue(DistDirectory() + L"..\\installer\\VYR3DownloadTool\\VYR3DownloadTool.ini", L"Update",
                    L"PublicKey");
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
    return WaitUntil(kInstallTimeoutMs, [&] { return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; });
}
bool WaitUntilEntryGone() {
    return WaitUntil(kInstallTimeoutMs, [] { return !UninstallEntryExists(); });
}

// Shortcuts in the other language, as an earlier installation on this
// account in that language would have left them.
void LeaveOtherLanguageShortcuts() {
    ::CreateDirectoryW(MenuFolder(OtherNames()).c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(ProgramLink(OtherNames()), "link"));
    ASSERT_TRUE(WriteFileBytes(UninstallLink(OtherNames()), "link"));
}

void RemoveLeftovers() {
    for (const ProductNames* names : {&kEnglish, &kChinese}) DeleteTree(MenuFolder(*names));
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
}

class Installer : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t asked[LOCALE_NAME_MAX_LENGTH] = {};
        if (::GetEnvironmentVariableW(L"VYR3_INSTALLER_UI_LANGUAGE", asked, LOCALE_NAME_MAX_LENGTH) > 0) {
            ASSERT_EQ(UserInterfaceLanguage(), asked) << "the run's display language did not take effect";
        }
        // What an earlier run that stopped halfway left would blur the checks.
        RemoveLeftovers();
    }
    void TearDown() override { RemoveLeftovers(); }

    // The installation as a user finds it: shortcuts and the Apps & features
    // entry in the system's language, nothing in the other.
    void ExpectInstalledFor(const std::wstring& folder) {
        const ProductNames& names = ExpectedNames();
        EXPECT_TRUE(FileExists(ProgramLink(names))) << Utf8(ProgramLink(names));
        EXPECT_TRUE(FileExists(UninstallLink(names))) << Utf8(UninstallLink(names));
        EXPECT_FALSE(FolderExists(MenuFolder(OtherNames()))) << Utf8(MenuFolder(OtherNames()));
        EXPECT_EQ(UninstallValue(L"DisplayName"), std::optional<std::wstring>(names.product));
        EXPECT_EQ(UninstallValue(L"InstallLocation"), std::optional<std::wstring>(folder));
        EXPECT_EQ(UninstallValue(L"UninstallString"), std::optional<std::wstring>(L"\"" + folder + L"\\Uninstall.exe\""));
        EXPECT_EQ(UninstallValue(L"DisplayVersion"),
                  std::optional<std::wstring>(IniValue(folder + L"\\VYR3DownloadTool.ini", L"General", L"Version")));
    }

    // After the uninstaller: none of the installed files, no shortcut, no
    // Start-menu folder in either language and no Apps & features entry.
    void ExpectUninstalledFrom(const std::wstring& folder) {
        EXPECT_TRUE(WaitUntilGone(folder + L"\\Uninstall.exe"));
        for (const std::wstring& name : kInstalledFiles) EXPECT_FALSE(FileExists(folder + L"\\" + name)) << Utf8(name);
        // The copy removes the shortcuts and the entry after the program's files.
        for (const ProductNames* names : {&kEnglish, &kChinese})
            EXPECT_TRUE(WaitUntilGone(MenuFolder(*names))) << Utf8(MenuFolder(*names));
        EXPECT_TRUE(WaitUntilEntryGone());
    }
};

TEST_F(Installer, InstallsStartsAndUninstallsForOneUser)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"Install Here";
    // "/D=" comes last and unquoted, even with a blank in the path.
    ASSERT_TRUE(RunToEnd(SetupProgram(), L"/S /D=" + folder));
    for (const std::wstring& name : kInstalledFiles) EXPECT_TRUE(FileExists(folder + L"\\" + name)) << Utf8(name);
    EXPECT_FALSE(FileExists(folder + L"\\PenSimulator.ini"));
    EXPECT_FALSE(FileExists(folder + L"\\ca.p12"));
    ExpectInstalledFor(folder);
    EXPECT_EQ(IniValue(folder + L"\\Foliofetch.ini", L"Server", L"URL"), L"");
    EXPECT_EQ(IniValue(folder + L"\\VYR3DownloadTool.ini", L"Plugin", L"Module"), L"Plugin.dll");
    EXPECT_GT(ShippedPublicKey().size(), 300u) << "an RSA key's base64";
    EXPECT_EQ(IniValue(folder + L"\\VYR3DownloadTool.ini", L"Update", L"PublicKey"), ShippedPublicKey());
    const std::wstring version = IniValue(folder + L"\\VYR3DownloadTool.ini", L"General", L"Version");
    for (const std::wstring& name : kInstalledFiles) {
        if (IsProgramOrLibrary(name) && name != L"Uninstall.exe") {
            EXPECT_EQ(FileVersion(folder + L"\\" + name), version) << Utf8(name);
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
    ExpectUninstalledFrom(folder);
    EXPECT_TRUE(FileExists(userFile));
}

// Without files of the user the program's folder goes too; shortcuts an
// installation in the other language left are replaced by this one's and
// removed with them.
TEST_F(Installer, LeavesNothingBehindAndOneLanguageInTheStartMenu)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"Tool";
    LeaveOtherLanguageShortcuts();
    ASSERT_TRUE(RunToEnd(SetupProgram(), L"/S /D=" + folder));
    ExpectInstalledFor(folder);

    ASSERT_TRUE(RunToEnd(folder + L"\\Uninstall.exe", L"/S"));
    ExpectUninstalledFrom(folder);
    EXPECT_TRUE(WaitUntilGone(folder)) << "the program's folder stayed behind";
}

// Over an installation its user configured (an older version's files, one
// key of this version missing, one key of the user's own), a reinstall keeps
// every value the installed files hold, adds the missing key with its
// shipped value, and takes only the version and the publisher's key from
// the installer.
TEST_F(Installer, ReinstallKeepsTheUsersSettings)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"Configured Tool";
    ASSERT_TRUE(RunToEnd(SetupProgram(), L"/S /D=" + folder));
    const std::wstring toolIni = folder + L"\\VYR3DownloadTool.ini";
    const std::wstring bookIni = folder + L"\\Foliofetch.ini";
    const std::wstring version = IniValue(toolIni, L"General", L"Version");
    ASSERT_TRUE(WriteFileBytes(toolIni,
                               "; as the user left it\r\n"
                               "[Plugin]\r\nModule=Plugin.dll\r\nConfig=MyPlugins.xml\r\n"
                               "[General]\r\nVersion=0.9.0\r\n"
                               "[Update]\r\nUpdatePath=https://books.example.com/update/version.ini\r\n"
                               "AutoUpdate=\r\nPublicKey=MFkwEwYHKoZIzj0CAQ==\r\nNote=mine\r\n"
                               "[Certificate]\r\nPassword=Secret\r\n"
                               "[ProxyAuthorization]\r\nUser=parent\r\nPSW=dpapi:AQAAANCMnd8B\r\n"));
    ASSERT_TRUE(WriteFileBytes(bookIni, "[Server]\r\nURL=https://books.example.com/list/index.txt\r\n"));

    ASSERT_TRUE(RunToEnd(SetupProgram(), L"/S /D=" + folder));
    struct Case {
        std::wstring file;
        const wchar_t* section;
        const wchar_t* key;
        std::wstring value;
    } cases[] = {
        {toolIni, L"Plugin", L"Module", L"Plugin.dll"},
        {toolIni, L"Plugin", L"Config", L"MyPlugins.xml"},
        {toolIni, L"General", L"Version", version},
        {toolIni, L"Update", L"UpdatePath", L"https://books.example.com/update/version.ini"},
        {toolIni, L"Update", L"AutoUpdate", L""},  // an empty value is the user's too
        {toolIni, L"Update", L"PublicKey", ShippedPublicKey()},
        {toolIni, L"Update", L"Note", L"mine"},
        {toolIni, L"Certificate", L"Password", L"Secret"},
        {toolIni, L"Proxy", L"ProbeAddress", L""},  // missing before: added as shipped
        {toolIni, L"ProxyAuthorization", L"User", L"parent"},
        {toolIni, L"ProxyAuthorization", L"PSW", L"dpapi:AQAAANCMnd8B"},
        {bookIni, L"Server", L"URL", L"https://books.example.com/list/index.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniValue(c.file, c.section, c.key), c.value) << Utf8(c.section) << " " << Utf8(c.key);
    }
    EXPECT_EQ(0u, ReadFileBytes(toolIni).find("; as the user left it")) << "the user's file is completed, not replaced";

    ASSERT_TRUE(RunToEnd(folder + L"\\Uninstall.exe", L"/S"));
    ExpectUninstalledFrom(folder);
}

} // namespace
