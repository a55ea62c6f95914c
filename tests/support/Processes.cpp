/*
 * Ties a child process to an object: Start keeps its handle, the waiting methods query that
 * handle, and the destructor kills what still runs before closing it.
 */
#include "Processes.h"

ChildProcess::~ChildProcess()
{
    Kill();
    if (m_process != nullptr) ::CloseHandle(m_process);
}

bool ChildProcess::Start(const std::wstring& program, const std::wstring& arguments,
                         const std::wstring& directory)
{
    // The quotes keep a program path with spaces together as the first argument. CreateProcessW
    // may write into the command line, hence a string of its own.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &info))
        return false;
    ::CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    return true;
}

bool ChildProcess::WaitForExit(DWORD timeoutMs, DWORD* code)
{
    if (m_process == nullptr) return false;
    if (::WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0) return false;
    if (code != nullptr) ::GetExitCodeProcess(m_process, code);
    return true;
}

bool ChildProcess::IsRunning() const
{
    // A zero timeout only polls; WAIT_TIMEOUT means the process has not ended.
    return m_process != nullptr && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

void ChildProcess::Kill()
{
    // Covers both a process never started and one that has ended, whose exit code stays as it was.
    if (!IsRunning()) return;
    ::TerminateProcess(m_process, 1);
    ::WaitForSingleObject(m_process, 5000);
}
