#pragma once
// Every thread of a process but one stopped while the object lives: the
// window thread goes on (it can close the window) while the tool's workers,
// caught in the middle of a step, wait for the test.
#include <windows.h>

#include <vector>

#include "shared/win/UniqueHandle.h"

class ThreadsHold {
public:
    ThreadsHold(DWORD processId, DWORD runningThreadId);
    ~ThreadsHold();
    ThreadsHold(const ThreadsHold&) = delete;
    ThreadsHold& operator=(const ThreadsHold&) = delete;

    // How many threads were stopped.
    size_t Held() const { return m_threads.size(); }

private:
    std::vector<UniqueKernelHandle> m_threads;
};
