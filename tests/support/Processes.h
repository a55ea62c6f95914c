#pragma once
// A program started by a test; it never outlives the test.
#include <windows.h>
#include <string>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with the command-line tail `arguments` in `directory`.
    bool Start(const std::wstring& program, const std::wstring& arguments = L"",
               const std::wstring& directory = L"");
    DWORD Id() const { return m_processId; }
    HANDLE Handle() const { return m_process; }
    // True when the process ended within the time; its exit code in *code.
    bool WaitForExit(DWORD timeoutMs, DWORD* code = nullptr);
    bool IsRunning() const;
    void Kill();

private:
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};
