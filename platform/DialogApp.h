#pragma once
// Stand-in for the GUI class framework's application object: a dialog-based
// program whose InitInstance does all the work and returns false, so no
// message loop of the application object ever runs.
#include <windows.h>
#include <string>

class Dialog;

class DialogApp {
public:
    DialogApp();
    virtual ~DialogApp();
    DialogApp(const DialogApp&) = delete;
    DialogApp& operator=(const DialogApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // Per-user settings go under HKCU\Software\<key>\<application name>.
    void SetRegistryKey(const wchar_t* key);
    const std::wstring& RegistryKey() const { return m_registryKey; }
    const std::wstring& AppName() const { return m_appName; }
    // The settings root of the application, or empty before SetRegistryKey.
    std::wstring SettingsPath() const;

    // The main window owns the standard message boxes and is repainted on request.
    HWND MainWindow() const;
    void SetMainWindow(HWND window);
    // A dialog made main before it runs counts from its creation to its end.
    void SetMainDialog(const Dialog* dialog);

    // The framework's standard message box: OK only, the application name as caption.
    int MessageBox(const wchar_t* text, UINT type = MB_OK) const;

    // Runs InitInstance, then ExitInstance; the result is the exit code.
    int Run(HINSTANCE instance);

    static DialogApp* Current();
    HINSTANCE Instance() const { return m_instance; }

private:
    HINSTANCE m_instance = nullptr;
    HWND m_mainWindow = nullptr;
    const Dialog* m_mainDialog = nullptr;
    std::wstring m_registryKey;
    std::wstring m_appName;
};
