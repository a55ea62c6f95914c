#pragma once
// A file written through a mapped view of exactly the size it will have.
#include <windows.h>
#include <string>

class C_FileToStore {
public:
    C_FileToStore() = default;
    virtual ~C_FileToStore();
    C_FileToStore(const C_FileToStore&) = delete;
    C_FileToStore& operator=(const C_FileToStore&) = delete;

    // Creates (or truncates) the file at size bytes and returns its writable
    // view; null on failure, with nothing left open.
    void* CreateMappedFile(const wchar_t* path, unsigned int size);
    void CloseMappedFile();

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
};
