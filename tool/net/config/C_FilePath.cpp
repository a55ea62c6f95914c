#include "tool/net/config/C_FilePath.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "shared/win/FolderWalk.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring WithSlashes(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text;
}

std::wstring WithBackslashes(std::wstring text) {
    std::replace(text.begin(), text.end(), L'/', L'\\');
    return text;
}

// Counts the terminating null, so each part may have at most 255 characters.
constexpr size_t kPartBufferSize = 256;

// The runtime hands a part too long for its buffer to its invalid-parameter
// handler, which may end the process; such a path is left unsplit instead.
bool PartsFitBuffers(const std::wstring& path) {
    // For "C:/a/b.txt" the folder starts at 2, the name at 5 and the extension at 6, giving
    // lengths of 3, 1 and 4.
    const size_t start = path.size() >= 2 && path[1] == L':' ? 2 : 0;
    const size_t separator = path.find_last_of(L"\\/");
    const size_t nameStart = separator == std::wstring::npos || separator < start ? start : separator + 1;
    const size_t dot = path.rfind(L'.');
    // A dot before the name belongs to a folder, as in "a.b/c", and starts no extension.
    const size_t extensionStart = dot == std::wstring::npos || dot < nameStart ? path.size() : dot;
    return nameStart - start < kPartBufferSize && extensionStart - nameStart < kPartBufferSize &&
           path.size() - extensionStart < kPartBufferSize;
}

bool PathExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

C_FilePath::C_FilePath(const std::wstring& path) {
    if (!PartsFitBuffers(path)) return;
    // The drive needs three characters: letter, colon and terminating null.
    wchar_t drive[3], folder[kPartBufferSize], name[kPartBufferSize], extension[kPartBufferSize];
    if (_wsplitpath_s(path.c_str(), drive, 3, folder, kPartBufferSize, name, kPartBufferSize, extension,
                      kPartBufferSize) != 0)
        return;
    m_drive = drive;
    m_folder = folder;
    m_name = name;
    m_extension = extension;
}

// Reduces any run of final separators to one "/", so name and folder join properly; an empty
// folder becomes "/" too.
void C_FilePath::TrimFolder() {
    while (!m_folder.empty() && IsSeparator(m_folder.back())) m_folder.pop_back();
    m_folder += L'/';
}

// Not const, because it normalises the stored folder first; Exists and MakeFolder change it in the
// same way.
std::wstring C_FilePath::FullPath() {
    TrimFolder();
    return WithSlashes(m_drive + m_folder + m_name + m_extension);
}

std::wstring C_FilePath::FolderPath() {
    TrimFolder();
    return WithSlashes(m_drive + m_folder);
}

void C_FilePath::AppendFolder(const std::wstring& name) {
    while (!m_folder.empty() && IsSeparator(m_folder.back())) m_folder.pop_back();
    // Adds no final separator: "/x/" and "temp" give "/x/temp", and the next FullPath or
    // FolderPath call supplies it.
    m_folder += L'/';
    m_folder += name;
}

bool C_FilePath::Exists() { return PathExists(FullPath()); }

bool C_FilePath::MakeFolder() {
    // Without a drive letter the path is refused, so relative and network paths create nothing.
    if (m_drive.empty() || m_folder.empty()) return false;
    // A name without an extension is ambiguous and refused: "C:/books/temp" fails, while
    // "C:/books/temp/" names a folder.
    if (m_name.empty() != m_extension.empty()) return false;
    const std::wstring folder = FolderPath();
    if (PathExists(folder)) return true;
    // The shell wants a fully qualified path in the platform's own form.
    return ::SHCreateDirectoryExW(nullptr, WithBackslashes(folder).c_str(), nullptr) == ERROR_SUCCESS;
}

bool C_FilePath::DeleteIfExists(const std::wstring& path) {
    C_FilePath file(path);
    // Demanding all four parts keeps a folder or an incomplete path from reaching the delete call.
    if (file.m_drive.empty() || file.m_folder.empty() || file.m_name.empty() || file.m_extension.empty())
        return false;
    if (!PathExists(path)) return true;
    return ::DeleteFileW(path.c_str()) != FALSE;
}

bool C_FilePath::DeleteTree(const std::wstring& folder) {
    if (folder.empty()) return false;
    DeleteFolderTree(folder);
    return true;
}

bool C_FilePath::SameName(const std::wstring& a, const std::wstring& b) {
    // Compares code units without regard to locale, so "A.BIN" equals "a.bin" under any user
    // language.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}
