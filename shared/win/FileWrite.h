#pragma once
// A write counts only when every byte reached the file.
#include <windows.h>

inline bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return ::WriteFile(file, data, size, &written, nullptr) && written == size;
}
