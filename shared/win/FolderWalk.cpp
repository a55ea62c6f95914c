#include "shared/win/FolderWalk.h"

#include <windows.h>

#include "shared/win/UniqueHandle.h"

namespace {

std::wstring WithBackslash(std::wstring folder)
{
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
    return folder;
}

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }
bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Calls `visit` for each entry of `folder` but "." and ".."; stops when it
// returns false. False when the folder cannot be read or `visit` stopped.
template <class Visit>
bool ForEachEntry(const std::wstring& folder, Visit visit)
{
    WIN32_FIND_DATAW entry = {};
    UniqueFindHandle find(::FindFirstFileW((WithBackslash(folder) + L"*").c_str(), &entry));
    if (!find) return false;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        if (!visit(entry)) return false;
    } while (::FindNextFileW(find.get(), &entry));
    return true;
}

bool ListBelow(const std::wstring& root, const std::wstring& prefix, std::vector<TreeEntry>& entries)
{
    return ForEachEntry(root + prefix, [&](const WIN32_FIND_DATAW& entry) {
        if (IsLink(entry.dwFileAttributes)) return false;
        const std::wstring relative = prefix + entry.cFileName;
        const bool folder = IsFolder(entry.dwFileAttributes);
        entries.push_back({relative, folder});
        return !folder || ListBelow(root, relative + L"\\", entries);
    });
}

void DeleteEntry(const std::wstring& path, DWORD attributes)
{
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!IsFolder(attributes)) {
        ::DeleteFileW(path.c_str());
        return;
    }
    // A junction or folder link goes with RemoveDirectory alone, its target untouched.
    if (!IsLink(attributes))
        ForEachEntry(path, [&](const WIN32_FIND_DATAW& entry) {
            DeleteEntry(WithBackslash(path) + entry.cFileName, entry.dwFileAttributes);
            return true;
        });
    ::RemoveDirectoryW(path.c_str());
}

enum class CopyResult { Nothing, Copied, Failed };

bool MakeFolder(const std::wstring& path)
{
    return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

CopyResult CopyTree(const std::wstring& source, const std::wstring& destination, bool failIfExists)
{
    const std::wstring from = WithBackslash(source);
    const std::wstring to = WithBackslash(destination);
    CopyResult result = CopyResult::Nothing;
    const bool read = ForEachEntry(from, [&](const WIN32_FIND_DATAW& entry) {
        const std::wstring sourcePath = from + entry.cFileName;
        const std::wstring destinationPath = to + entry.cFileName;
        bool copied = false;
        if (IsLink(entry.dwFileAttributes)) {
            copied = false;
        } else if (IsFolder(entry.dwFileAttributes)) {
            // A new version may bring a folder of its own, possibly still empty.
            copied = MakeFolder(destinationPath) &&
                     CopyTree(sourcePath, destinationPath, failIfExists) != CopyResult::Failed;
        } else {
            copied = ::CopyFileW(sourcePath.c_str(), destinationPath.c_str(), failIfExists) != FALSE;
        }
        result = copied ? CopyResult::Copied : CopyResult::Failed;
        return copied;
    });
    return read || result == CopyResult::Failed ? result : CopyResult::Failed;
}

}  // namespace

bool ListFolderTree(const std::wstring& folder, std::vector<TreeEntry>& entries)
{
    entries.clear();
    if (folder.empty()) return false;
    return ListBelow(WithBackslash(folder), L"", entries);
}

bool DeleteFolderTree(const std::wstring& folder)
{
    if (folder.empty()) return false;
    std::wstring path = folder;
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) DeleteEntry(path, attributes);
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool CopyFolderTree(const std::wstring& source, const std::wstring& destination, bool failIfExists)
{
    if (source.empty()) return false;
    return CopyTree(source, destination, failIfExists) == CopyResult::Copied;
}
