#include "Renewer/ToolTrial.h"

#include <tlhelp32.h>

#include <algorithm>

#include "Renewer/IsProcessRunning.h"
#include "Renewer/ToolNames.h"
#include "shared/win/StartProgram.h"
#include "shared/win/UniqueHandle.h"

namespace {

// How often the window list is looked at while waiting for the process.
constexpr DWORD kLookMs = 50;

std::wstring ToolPath(const std::wstring& toolFolder)
{
    std::wstring program = toolFolder;
    if (program.empty() || (program.back() != L'\\' && program.back() != L'/')) program += L'\\';
    return program + kToolExeName;
}

struct WindowSearch {
    DWORD processId;
    bool found;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && ::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == nullptr) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

bool HasWindow(DWORD processId)
{
    WindowSearch search = {processId, false};
    ::EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A running process named like the tool; empty when none runs.
UniqueKernelHandle AnyTool()
{
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return {};
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        if (::CompareStringOrdinal(entry.szExeFile, -1, kToolExeName, -1, TRUE) == CSTR_EQUAL) {
            UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
            if (process) return process;
        }
    }
    return {};
}

}  // namespace

TrialResult TryTool(const std::wstring& toolFolder, DWORD boundMs)
{
    TrialResult result;
    UniqueKernelHandle process;
    if (!StartProgram(ToolPath(toolFolder), L"", &process) || !process) {
        result.detail = ::GetLastError();
        return result;
    }
    const DWORD id = ::GetProcessId(process.get());
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (HasWindow(id)) {
            result.outcome = TrialResult::Outcome::Up;
            return result;
        }
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= boundMs) break;
        if (::WaitForSingleObject(process.get(), std::min(kLookMs, boundMs - waited)) == WAIT_OBJECT_0) {
            result.outcome = TrialResult::Outcome::Exited;
            ::GetExitCodeProcess(process.get(), &result.detail);
            return result;
        }
    }
    result.outcome = TrialResult::Outcome::NoWindow;
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), boundMs);
    return result;
}

bool StartTool(const std::wstring& toolFolder) { return StartProgram(ToolPath(toolFolder), L""); }

bool WaitUntilToolGone(DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        UniqueKernelHandle tool = AnyTool();
        if (!tool && !IsProcessRunning(kToolExeName)) return true;
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= timeoutMs) return false;
        if (tool)
            ::WaitForSingleObject(tool.get(), timeoutMs - waited);
        else  // one that could not be opened is looked at again shortly
            ::Sleep(std::min(kLookMs, timeoutMs - waited));
    }
}
