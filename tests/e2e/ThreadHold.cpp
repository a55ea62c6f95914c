/*
 * Walks a snapshot of the system's threads, suspends those of one process except the given thread,
 * and keeps their handles for the destructor to resume.
 */
#include "ThreadHold.h"

#include <tlhelp32.h>

ThreadsHold::ThreadsHold(DWORD processId, DWORD runningThreadId)
{
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID != processId || entry.th32ThreadID == runningThreadId) continue;
        UniqueKernelHandle thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
        // Only a suspended thread's handle is kept, so each resume undoes one suspension.
        if (thread && ::SuspendThread(thread.get()) != static_cast<DWORD>(-1)) m_threads.push_back(std::move(thread));
    }
}

ThreadsHold::~ThreadsHold()
{
    for (const UniqueKernelHandle& thread : m_threads) ::ResumeThread(thread.get());
}
