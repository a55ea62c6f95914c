/*
 * Starts the program, allows one running copy per login session, and keeps the plug-in framework
 * loaded while the main dialog is up. InitInstance starts COM, claims a named mutex and loads the
 * framework the ini file names, then hands its facade to the dialog before showing it.
 * ExitInstance takes the framework and COM down in reverse order.
 */
#include "CVYR3DownloadToolApp.h"

#include <commctrl.h>
#include <objbase.h>

#include "AppPaths.h"
#include "C_ToolMainUIDlg.h"

namespace {
constexpr wchar_t kRegistryKey[] = L"Tarrova VYR3 Internet Downloader";
constexpr wchar_t kInstanceMutex[] = L"VYR3 Internet Downloader";
constexpr wchar_t kIniName[] = L"VYR3DownloadTool.ini";
constexpr DWORD kIniValueLength = 260;

std::wstring ReadIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    // Room for 259 characters and the terminator: a longer value is cut, and a missing key reads
    // as empty.
    wchar_t value[kIniValueLength] = {};
    ::GetPrivateProfileStringW(section, key, L"", value, kIniValueLength, file.c_str());
    return value;
}
}  // namespace

BOOL CVYR3DownloadToolApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), 0xFF};
    ::InitCommonControlsEx(&controls);
    DialogApp::InitInstance();

    SetRegistryKey(kRegistryKey);
    // Remembered because CoUninitialize may only balance a call that succeeded, and S_FALSE counts
    // as one.
    m_comInitialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    m_instanceMutex = ::CreateMutexW(nullptr, TRUE, kInstanceMutex);
    // Read at once, before another API call can overwrite the last error: CreateMutexW returns a
    // handle even when the name is already taken.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBox(L"同一时刻只能有一个程序运行！");
        return FALSE;
    }

    if (!LoadPluginFramework()) {
        MessageBox(L"Failed to load plugin.dll");
        return FALSE;
    }

    {
        C_ToolMainUIDlg dialog;
        SetMainDialog(&dialog);
        dialog.SetFacade(m_pluginDelegate.Get());
        dialog.DoModal();
        SetMainDialog(nullptr);
        ::CloseHandle(m_instanceMutex);
        m_instanceMutex = nullptr;
    }
    return FALSE;
}

int CVYR3DownloadToolApp::ExitInstance()
{
    m_pluginDelegate.Unload();
    if (m_comInitialized) ::CoUninitialize();
    m_comInitialized = false;
    return DialogApp::ExitInstance();
}

bool CVYR3DownloadToolApp::LoadPluginFramework()
{
    std::wstring directory = GetModuleDirectory();
    if (directory.empty()) return false;
    std::wstring iniPath = MakeFullPath(directory, kIniName);
    if (iniPath.empty()) return false;
    if (::GetFileAttributesW(iniPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        MessageBox(L"can't find VYR3DownloadTool.ini");
        return false;
    }
    std::wstring module = ReadIniString(iniPath, L"Plugin", L"Module");
    std::wstring config = ReadIniString(iniPath, L"Plugin", L"Config");
    if (module.empty() || config.empty()) return false;

    // The outcome of Load is judged by Get below: no facade means failure.
    m_pluginDelegate.Load(MakeFullPath(directory, module).c_str(), kPluginFacadeServiceId);
    I_PiPluginFacade* facade = m_pluginDelegate.Get();
    if (facade == nullptr) return false;
    return facade->Initialize(MakeFullPath(directory, config).c_str());
}
