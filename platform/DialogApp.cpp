/*
 * Holds the state a dialog-based program shares: its name, settings path, main window and the
 * current application object. Construction registers the object for Current; Run then calls
 * InitInstance and returns ExitInstance's code.
 */
#include "DialogApp.h"

#include "Dialog.h"

namespace {
DialogApp* g_current = nullptr;

std::wstring ExecutableBaseName()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    // C:\Tools\my.app.exe becomes my.app: the folders go first, then only the last extension.
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}
}  // namespace

DialogApp::DialogApp() : m_appName(ExecutableBaseName()) { g_current = this; }

DialogApp::~DialogApp()
{
    // A later object may have taken over; its registration must stay.
    if (g_current == this) g_current = nullptr;
}

DialogApp* DialogApp::Current() { return g_current; }

void DialogApp::SetRegistryKey(const wchar_t* key) { m_registryKey = key ? key : L""; }

std::wstring DialogApp::SettingsPath() const
{
    if (m_registryKey.empty()) return {};
    return L"Software\\" + m_registryKey + L"\\" + m_appName;
}

// Asking the dialog each time gives null before its window exists and after it is gone.
HWND DialogApp::MainWindow() const { return m_mainDialog != nullptr ? m_mainDialog->Handle() : m_mainWindow; }

void DialogApp::SetMainWindow(HWND window)
{
    m_mainWindow = window;
    m_mainDialog = nullptr;
}

void DialogApp::SetMainDialog(const Dialog* dialog)
{
    m_mainDialog = dialog;
    m_mainWindow = nullptr;
}

int DialogApp::MessageBox(const wchar_t* text, UINT type) const
{
    return ::MessageBoxW(MainWindow(), text, m_appName.c_str(), type);
}

int DialogApp::Run(HINSTANCE instance)
{
    m_instance = instance;
    // Dialog-based: InitInstance runs the whole program; there is no loop after it.
    InitInstance();
    return ExitInstance();
}
