/*
 * Defines and removes drive letters by sending one buffered control request to the mount manager,
 * and reads the outcome back with GetDriveTypeW. The constructor turns the Windows folder into a
 * Unix path, sends it, and counts the drive as defined when its letter then reads as removable.
 * Removal is the same request without a path and with the no-root type, so both directions share
 * SendDriveRequest.
 */
#include "RemovableDrives.h"

#include <windows.h>
#include <winioctl.h>
#include <cstring>
#include <vector>

namespace {

// Wine's request record for defining a drive (struct mountmgr_unix_drive),
// followed by the Unix folder as UTF-8.
struct UnixDriveRequest {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    // Offsets count bytes from the start of the record; 0 stands for a string that is not there.
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};

constexpr DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

std::string UnixPath(const std::wstring& folder)
{
    using ToUnix = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because this export belongs to Wine's kernel32. Elsewhere the path
    // comes back empty, and the constructor then defines no drive.
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return {};
    char* path = toUnix(folder.c_str());
    if (path == nullptr) return {};
    std::string result(path);
    ::HeapFree(::GetProcessHeap(), 0, path);
    return result;
}

bool SendDriveRequest(wchar_t letter, ULONG type, const std::string& unixPath)
{
    // The extra byte stays zero and ends the path, which is copied below without its terminator.
    std::vector<unsigned char> buffer(sizeof(UnixDriveRequest) + unixPath.size() + 1, 0);
    UnixDriveRequest request{};
    request.size = static_cast<ULONG>(buffer.size());
    request.type = type;
    request.letter = static_cast<WCHAR>(::towlower(letter));
    request.mountPointOffset = unixPath.empty() ? 0 : static_cast<USHORT>(sizeof request);
    std::memcpy(buffer.data(), &request, sizeof request);
    std::memcpy(buffer.data() + sizeof request, unixPath.c_str(), unixPath.size());
    HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    const BOOL ok = ::DeviceIoControl(manager, kDefineUnixDrive, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      nullptr, 0, &returned, nullptr);
    ::CloseHandle(manager);
    return ok != FALSE;
}

} // namespace

RemovableDrive::RemovableDrive(wchar_t letter, const std::wstring& folder) : m_letter(letter)
{
    const std::string unixPath = UnixPath(folder);
    // The empty path must be ruled out before sending, since a request without one carries no
    // mount point.
    m_defined = !unixPath.empty() && SendDriveRequest(letter, DRIVE_REMOVABLE, unixPath) &&
                ::GetDriveTypeW(Root().c_str()) == DRIVE_REMOVABLE;
}

RemovableDrive::~RemovableDrive()
{
    Remove();
}

bool RemovableDrive::Remove()
{
    // A failed removal keeps the flag, so a later call or the destructor tries again; after a
    // success nothing more is sent.
    if (m_defined && RemoveDriveLetter(m_letter)) m_defined = false;
    return !m_defined;
}

bool RemoveDriveLetter(wchar_t letter)
{
    return SendDriveRequest(letter, DRIVE_NO_ROOT_DIR, {});
}

wchar_t FreeDriveLetter(wchar_t from)
{
    // Counts down and stops at D, so A to C are never offered and a start below D gives 0.
    for (wchar_t letter = from; letter >= L'D'; --letter) {
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) return letter;
    }
    return 0;
}
