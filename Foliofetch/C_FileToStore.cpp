/*
 * Writes one file and removes it unless it is kept. A non-empty m_path marks a file still to be
 * deleted, so Keep and KeepAs clear it on success.
 */
#include "C_FileToStore.h"

#include "shared/win/FileWrite.h"

C_FileToStore::~C_FileToStore() { Discard(); }

bool C_FileToStore::Create(const std::wstring& path)
{
    Discard();
    if (path.empty()) return false;
    m_file.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) return false;
    // Stored only after opening worked, so Discard cannot delete a file that Create failed to
    // open.
    m_path = path;
    return true;
}

bool C_FileToStore::Append(const void* bytes, DWORD size) { return m_file && WriteAll(m_file.get(), bytes, size); }

bool C_FileToStore::Keep()
{
    if (!m_file) return false;
    m_file.reset();
    m_path.clear();
    return true;
}

bool C_FileToStore::KeepAs(const std::wstring& finalPath)
{
    if (!m_file) return false;
    // The handle does not share delete access, so it must close before the move.
    m_file.reset();
    if (!::MoveFileExW(m_path.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Discard();
        return false;
    }
    m_path.clear();
    return true;
}

void C_FileToStore::Discard()
{
    m_file.reset();
    if (!m_path.empty()) ::DeleteFileW(m_path.c_str());
    m_path.clear();
}
