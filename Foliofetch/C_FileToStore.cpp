/*
 * Creates a file, gives it its size through a mapping and hands out a view to write to. The view
 * is valid until the next CreateMappedFile, CloseMappedFile or the destructor.
 */
#include "C_FileToStore.h"

C_FileToStore::~C_FileToStore() { CloseMappedFile(); }

void* C_FileToStore::CreateMappedFile(const wchar_t* path, unsigned int size)
{
    CloseMappedFile();
    if (path == nullptr || path[0] == L'\0') return nullptr;
    m_file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return nullptr;
    // The file is empty at this point; a mapping of size bytes extends it to that length. Size 0
    // fails here, as an empty file cannot be mapped.
    m_mapping = ::CreateFileMappingW(m_file, nullptr, PAGE_READWRITE, 0, size, nullptr);
    if (m_mapping != nullptr) m_view = ::MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (m_view == nullptr) CloseMappedFile();
    return m_view;
}

void C_FileToStore::CloseMappedFile()
{
    if (m_view != nullptr) ::UnmapViewOfFile(m_view);
    if (m_mapping != nullptr) ::CloseHandle(m_mapping);
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
    // Resetting the members allows repeated calls, such as the destructor's after an explicit
    // close.
    m_view = nullptr;
    m_mapping = nullptr;
    m_file = INVALID_HANDLE_VALUE;
}
