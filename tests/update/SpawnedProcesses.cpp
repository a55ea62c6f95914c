/*
 * Finds a child process by parent id and executable name in a snapshot of the system's processes,
 * either once or repeatedly until a deadline. The id found can go to AdoptedProcess, which opens
 * its own handle to that process for waiting on it. Its destructor ends the process if it still
 * runs.
 */
#include "SpawnedProcesses.h"

#include <tlhelp32.h>

namespace {

DWORD FindSpawnedProcess(DWORD parentId, const wchar_t* exeName)
{
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set first.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == parentId && ::lstrcmpiW(entry.szExeFile, exeName) == 0)
            return entry.th32ProcessID;
    }
    return 0;
}

}  // namespace

DWORD WaitForSpawnedProcess(DWORD parentId, const wchar_t* exeName, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (const DWORD id = FindSpawnedProcess(parentId, exeName)) return id;
        // Unsigned subtraction stays right when the tick count wraps; a timeout of 0 still
        // searches once.
        if (::GetTickCount() - start >= timeoutMs) return 0;
        ::Sleep(20);
    }
}

bool HasSpawnedProcess(DWORD parentId, const wchar_t* exeName) { return FindSpawnedProcess(parentId, exeName) != 0; }

AdoptedProcess::AdoptedProcess(DWORD processId)
    : m_processId(processId),
      m_process(processId == 0 ? nullptr : ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId))
{
}

AdoptedProcess::~AdoptedProcess()
{
    // A zero wait only asks whether the process still runs.
    if (m_process && ::WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.get(), 1);
        ::WaitForSingleObject(m_process.get(), 5000);
    }
}

bool AdoptedProcess::WaitForExit(DWORD timeoutMs)
{
    return m_process && ::WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0;
}
