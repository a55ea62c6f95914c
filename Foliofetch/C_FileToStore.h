#pragma once
// A local file written as its bytes arrive, so it never holds more than
// arrived. It stays only when kept: a file its owner never kept (a transfer
// that failed, broke off or was given up) is removed when the owner goes.
#include <windows.h>
#include <string>
#include "shared/win/UniqueHandle.h"

class C_FileToStore {
public:
    C_FileToStore() = default;
    virtual ~C_FileToStore();
    C_FileToStore(const C_FileToStore&) = delete;
    C_FileToStore& operator=(const C_FileToStore&) = delete;

    // Creates the file anew (an existing one is truncated); discards what
    // was open before.
    bool Create(const std::wstring& path);
    bool Append(const void* bytes, DWORD size);
    // Closes the file and leaves it at its path.
    bool Keep();
    // Closes the file and moves it over finalPath: what lay there before is
    // replaced only by a complete file.
    bool KeepAs(const std::wstring& finalPath);
    // Closes and removes the file.
    void Discard();

private:
    UniqueFileHandle m_file;
    std::wstring m_path;
};
