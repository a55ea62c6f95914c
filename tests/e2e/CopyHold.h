#pragma once
// Catching the tool in the middle of writing a book onto the pen. A book's
// copy lasts a fraction of a second, which a check that polls can miss on a
// busy machine, and the partial file it looks for is gone afterwards: a
// change notification on the pen's book folder wakes the test as the tool
// creates the file instead, and the tool's process is held there until the
// test has done what it does mid-copy.
#include <windows.h>

#include <string>

#include "shared/win/UniqueHandle.h"

// Names created in one folder from construction on (the changes queue up
// between waits, so none is lost).
class FileCreationWatch {
public:
    explicit FileCreationWatch(const std::wstring& folder);
    ~FileCreationWatch();
    FileCreationWatch(const FileCreationWatch&) = delete;
    FileCreationWatch& operator=(const FileCreationWatch&) = delete;

    bool IsWatching() const { return m_pending; }
    // Waits until a file of this name has been created; false when the time
    // ran out first.
    bool WaitFor(const std::wstring& name, DWORD timeoutMs);

private:
    bool Ask();

    UniqueFileHandle m_folder;
    UniqueKernelHandle m_event;
    OVERLAPPED m_overlapped{};
    alignas(DWORD) unsigned char m_changes[16384];
    bool m_pending = false;
};

// Every thread of a process stopped while the object lives.
class ProcessHold {
public:
    explicit ProcessHold(HANDLE process);
    ~ProcessHold();
    ProcessHold(const ProcessHold&) = delete;
    ProcessHold& operator=(const ProcessHold&) = delete;

    bool Holds() const { return m_held; }

private:
    HANDLE m_process;
    bool m_held = false;
};
