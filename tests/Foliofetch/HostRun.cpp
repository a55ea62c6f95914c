/*
 * Drives one run of the host program from its scratch folder. The constructor lays out the files,
 * the optional configuration writers add to them, and Start launches the host. The free functions
 * then find its dialogs by process id and control id and work them with window messages. Finish
 * comes last, since it waits for the host to exit and then parses the key=value lines of
 * result.txt into a HostReport.
 */
#include "HostRun.h"

#include <commctrl.h>
#include "MessageBoxes.h"
#include "Utf8.h"

namespace {
constexpr int kBookList = 20002;
constexpr int kProgressBar = 1004;
constexpr int kProgressText = 1005;

// Polls for a window of the process that carries control id.
HWND WaitForDialogWith(DWORD processId, const wchar_t* caption, int id, DWORD timeoutMs)
{
    // Unsigned subtraction of tick counts stays right when the counter wraps. The loop tests the
    // time after the search, so even a timeout of 0 gets one look. Each search is kept to 50 ms
    // because a window with the right caption may lack the control, and the next round must look
    // afresh.
    DWORD start = ::GetTickCount();
    do {
        HWND window = WaitForWindow(processId, caption, 50, L"#32770");
        if (window != nullptr && ::GetDlgItem(window, id) != nullptr) return window;
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}
}  // namespace

std::wstring Wide(const std::string& text)
{
    // The explicit length leaves out the terminator, so size counts text alone: the two UTF-8
    // bytes of "é" give 1. For empty text both calls return 0 and the result is an empty string.
    int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

HostRun::HostRun()
{
    CopyInto(TestProgramDirectory() + L"FoliofetchHost.exe", m_folder.Path());
    CopyInto(DistDirectory() + L"Foliofetch.dll", m_folder.Path());
}

void HostRun::InstallFramework() const
{
    CopyInto(DistDirectory() + L"Plugin.dll", m_folder.Path());
    // The bundle is a bare file name and resolves against the folder of this file, where the
    // constructor has put the plug-in.
    WriteFileBytes(m_folder / L"PluginConfig.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                   "<File Version=\"1\">\r\n"
                   "  <ExtensionPoint ID=\"I_PbFoliofetch\">\r\n"
                   "    <Plugin ID=\"Foliofetch\" Bundle=\"Foliofetch.dll\">\r\n"
                   "      <AdditionalInformation>books for the pen</AdditionalInformation>\r\n"
                   "    </Plugin>\r\n"
                   "  </ExtensionPoint>\r\n"
                   "</File>\r\n");
}

void HostRun::WriteIni(const std::string& content) const { WriteFileBytes(m_folder / L"Foliofetch.ini", content); }

void HostRun::SetServerUrl(const std::wstring& url) const { WriteIni("[Server]\r\nURL=" + Utf8(url) + "\r\n"); }

bool HostRun::Start(const std::wstring& mode, int headerBytes)
{
    // With the default arguments the host is given "bundle 0".
    return m_process.Start(m_folder / L"FoliofetchHost.exe", mode + L" " + std::to_wstring(headerBytes),
                           m_folder.Path());
}

bool HostRun::Finish(HostReport& report, DWORD timeoutMs)
{
    // Starts as a failure, so an exit code that was never filled in cannot pass for success. On a
    // false return the report is left untouched.
    DWORD code = 1;
    if (!m_process.WaitForExit(timeoutMs, &code) || code != 0) return false;
    std::string text = ReadFileBytes(m_folder / L"result.txt");
    size_t start = 0;
    // Only lines that end in '\n' are read; a last piece without one is ignored.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        // The split is at the first '=', so a value may hold more of them: "path=C:\a=b" gives the
        // key "path" and the value "C:\a=b".
        size_t equals = line.find('=');
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "result") report.result = value == "1";
        if (key == "count") report.count = std::stoi(value);
        // Paths and headers are appended, so each run needs a fresh report.
        if (key == "path") report.paths.push_back(Wide(value));
        if (key == "header") report.headers.push_back(value);
        if (key == "outofrange") report.outOfRangeThrown = value == "thrown";
    }
    return true;
}

HWND WaitForDownloadDialog(DWORD processId, DWORD timeoutMs)
{
    return WaitForDialogWith(processId, L"Foliofetch", kBookList, timeoutMs);
}

HWND WaitForProgressDialog(DWORD processId, DWORD timeoutMs)
{
    return WaitForDialogWith(processId, L"Dialog", kProgressBar, timeoutMs);
}

std::vector<std::wstring> BookEntries(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, kBookList);
    std::vector<std::wstring> entries;
    LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, i, 0);
        // One character more than the text, for the terminator LB_GETTEXT writes. LB_GETTEXTLEN
        // may overstate the length, so the string is cut to the count really copied; an error (-1)
        // gives an empty entry.
        std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
        LRESULT copied = ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
        entries.push_back(text);
    }
    return entries;
}

void TickEntry(HWND dialog, int index)
{
    // The selection is set first because the space key acts on the selected entry. Both messages
    // go straight to the list, so it needs no keyboard focus.
    HWND list = ::GetDlgItem(dialog, kBookList);
    ::SendMessageW(list, LB_SETCURSEL, index, 0);
    ::SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
}

void ClickCheckBox(HWND dialog, int index)
{
    HWND list = ::GetDlgItem(dialog, kBookList);
    int height = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // Aims at the middle of the row, half a row height from the left edge: height 16 and index 2
    // give x = 8, y = 40. This needs rows of equal height and a list scrolled to the top.
    LPARAM point = MAKELPARAM(height / 2, index * height + height / 2);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(list, WM_LBUTTONUP, 0, point);
}

int ProgressPosition(HWND progress)
{
    return static_cast<int>(::SendMessageW(::GetDlgItem(progress, kProgressBar), PBM_GETPOS, 0, 0));
}

std::wstring ProgressText(HWND progress) { return WindowText(::GetDlgItem(progress, kProgressText)); }

bool WaitForProgressText(HWND progress, const std::wstring& text, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    // The text is compared before the time, so a text already in place succeeds even with a
    // timeout of 0.
    while (ProgressText(progress) != text) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}
