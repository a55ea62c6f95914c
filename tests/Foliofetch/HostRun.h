#pragma once
// One run of FoliofetchHost.exe from a scratch folder of its own, with the
// plug-in beside it, and the hands that work its dialogs.
#include <windows.h>
#include <string>
#include <vector>
#include "Processes.h"
#include "ScratchFolder.h"

// What the host wrote after DownloadBookFiles returned.
struct HostReport {
    bool result = false;
    int count = -1;
    std::vector<std::wstring> paths;
    std::vector<std::string> headers;  // hex of the first bytes asked for
    bool outOfRangeThrown = false;
};

class HostRun {
public:
    HostRun();
    const std::wstring& Folder() const { return m_folder.Path(); }

    // Lays the framework library beside the host with a configuration that
    // names the plug-in library, for runs in mode "framework".
    void InstallFramework() const;
    // Writes Foliofetch.ini beside the host.
    void WriteIni(const std::string& content) const;
    void SetServerUrl(const std::wstring& url) const;

    // mode: "bundle" or "framework"; headerBytes: how much of each header to report.
    bool Start(const std::wstring& mode = L"bundle", int headerBytes = 0);
    DWORD ProcessId() const { return m_process.Id(); }
    // Waits for the host to end and reads its report.
    bool Finish(HostReport& report, DWORD timeoutMs = 30000);

private:
    ScratchFolder m_folder;
    ChildProcess m_process;
};

constexpr int kDownloadButton = 20000;

// The plug-in's book dialog in process pid (not a message box with the same caption).
HWND WaitForDownloadDialog(DWORD processId, DWORD timeoutMs = 15000);
// The progress window of a run, once shown.
HWND WaitForProgressDialog(DWORD processId, DWORD timeoutMs = 15000);

std::vector<std::wstring> BookEntries(HWND dialog);
// Ticks entry index with the space bar, as a user would.
void TickEntry(HWND dialog, int index);
// Ticks entry index by a click on its check box.
void ClickCheckBox(HWND dialog, int index);
int ProgressPosition(HWND progress);
std::wstring ProgressText(HWND progress);
// Polls until the progress text equals text.
bool WaitForProgressText(HWND progress, const std::wstring& text, DWORD timeoutMs = 15000);

std::wstring Wide(const std::string& text);
