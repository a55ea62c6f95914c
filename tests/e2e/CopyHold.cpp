/*
 * Watches a folder for new file names and freezes a process while a test acts. One overlapped
 * directory read is kept in flight from construction on; WaitFor collects its result, searches the
 * records and starts the next read. The event, the OVERLAPPED and the change buffer are shared by
 * these steps, so one request at most may be pending. ProcessHold is separate and ties suspension
 * to its own lifetime.
 */
#include "CopyHold.h"

#include <winternl.h>

FileCreationWatch::FileCreationWatch(const std::wstring& folder)
{
    // Backup semantics are required to open a folder, and overlapped mode lets WaitFor give up at
    // a time limit.
    m_folder.reset(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    m_event.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (m_folder && m_event) m_pending = Ask();
}

// The request in flight is ended before its buffer goes.
FileCreationWatch::~FileCreationWatch()
{
    if (!m_pending) return;
    ::CancelIoEx(m_folder.get(), &m_overlapped);
    // The final TRUE waits for the cancelled request to end, because until then the system may
    // still write to the members.
    DWORD ignored = 0;
    ::GetOverlappedResult(m_folder.get(), &m_overlapped, &ignored, TRUE);
}

bool FileCreationWatch::Ask()
{
    m_overlapped = OVERLAPPED{};
    m_overlapped.hEvent = m_event.get();
    ::ResetEvent(m_event.get());
    return ::ReadDirectoryChangesW(m_folder.get(), m_changes, sizeof m_changes, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                   &m_overlapped, nullptr) != FALSE;
}

bool FileCreationWatch::WaitFor(const std::wstring& name, DWORD timeoutMs)
{
    // A fixed deadline keeps unrelated changes in the folder from extending the wait.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (m_pending) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return false;
        if (::WaitForSingleObject(m_event.get(), static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0) return false;
        DWORD size = 0;
        // Cleared first, so that a failed result leaves the destructor no request to wait for.
        m_pending = false;
        if (!::GetOverlappedResult(m_folder.get(), &m_overlapped, &size, FALSE)) return false;
        bool seen = false;
        for (DWORD offset = 0; size > 0 && !seen;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(m_changes + offset);
            // The name has no terminator and its length is in bytes: 16 bytes are 8 characters.
            const std::wstring changed(change->FileName, change->FileNameLength / sizeof(wchar_t));
            seen = (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME) &&
                   ::CompareStringOrdinal(changed.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
            if (change->NextEntryOffset == 0) break;
            offset += change->NextEntryOffset;
        }
        // This hands m_changes back to the system, so the records must have been read by now.
        m_pending = Ask();
        if (seen) return true;
    }
    return false;
}

namespace {
using ProcessCall = NTSTATUS(NTAPI*)(HANDLE);

ProcessCall NtdllCall(const char* name)
{
    return reinterpret_cast<ProcessCall>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name)));
}
}  // namespace

ProcessHold::ProcessHold(HANDLE process) : m_process(process)
{
    const ProcessCall suspend = NtdllCall("NtSuspendProcess");
    // A negative NTSTATUS means failure.
    m_held = suspend != nullptr && suspend(m_process) >= 0;
}

ProcessHold::~ProcessHold()
{
    const ProcessCall resume = NtdllCall("NtResumeProcess");
    // Resuming lowers a suspend count, so it is done only if the constructor raised it. The
    // process handle is not owned and must stay open until here.
    if (m_held && resume != nullptr) resume(m_process);
}
