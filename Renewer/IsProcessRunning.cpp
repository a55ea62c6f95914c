/*
 * Searches a snapshot of the running processes and stops at the first match.
 */
#include "IsProcessRunning.h"

#include <windows.h>
#include <tlhelp32.h>

#include "shared/win/UniqueHandle.h"

bool IsProcessRunning(const std::wstring& exeName)
{
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        // The entry holds a file name without its folder, so exeName must have none either.
        if (::CompareStringOrdinal(entry.szExeFile, -1, exeName.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
}
