#pragma once
// Processes that the code under test starts (not the test itself): found by
// their parent and executable name, and never left running after a test.
#include <windows.h>

#include <string>

#include "shared/win/UniqueHandle.h"

// The first process named exeName whose parent is parentId, waited for
// until the deadline; 0 when none came.
DWORD WaitForSpawnedProcess(DWORD parentId, const wchar_t* exeName, DWORD timeoutMs);
// Whether such a process exists now.
bool HasSpawnedProcess(DWORD parentId, const wchar_t* exeName);

// Takes charge of a process by its id; ends it when the owner goes.
class AdoptedProcess {
public:
    explicit AdoptedProcess(DWORD processId);
    ~AdoptedProcess();
    AdoptedProcess(const AdoptedProcess&) = delete;
    AdoptedProcess& operator=(const AdoptedProcess&) = delete;

    bool IsValid() const { return static_cast<bool>(m_process); }
    DWORD Id() const { return m_processId; }
    bool WaitForExit(DWORD timeoutMs);

private:
    DWORD m_processId;
    UniqueKernelHandle m_process;
};
