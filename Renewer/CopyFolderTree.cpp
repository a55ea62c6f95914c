/*
 * Copies a folder tree depth first by calling CopyTree again for each sub-folder it meets.
 * CopyFolderTree turns the three-way result into a bool.
 */
#include "CopyFolderTree.h"

#include <windows.h>

#include "shared/win/UniqueHandle.h"

namespace {
// Nothing is kept apart from Failed so that an empty sub-folder does not end the copy of its
// parent.
enum class CopyResult { Nothing, Copied, Failed };

std::wstring WithBackslash(std::wstring folder)
{
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    return folder;
}

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

bool MakeFolder(const std::wstring& path)
{
    // A folder that is already there counts as made, so a copy over an existing tree can go on.
    return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

CopyResult CopyTree(const std::wstring& source, const std::wstring& destination, bool failIfExists)
{
    const std::wstring from = WithBackslash(source);
    const std::wstring to = WithBackslash(destination);
    WIN32_FIND_DATAW entry = {};
    UniqueFindHandle find(::FindFirstFileW((from + L"*").c_str(), &entry));
    if (!find) return CopyResult::Failed;
    CopyResult result = CopyResult::Nothing;
    do {
        // In a do-while loop, continue still evaluates the condition, so the search moves on. The
        // dot entries leave the result at Nothing.
        if (IsDotEntry(entry.cFileName)) continue;
        const std::wstring sourcePath = from + entry.cFileName;
        const std::wstring destinationPath = to + entry.cFileName;
        bool copied = false;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A new version may bring a folder of its own, possibly still empty.
            copied = MakeFolder(destinationPath) &&
                     CopyTree(sourcePath, destinationPath, failIfExists) != CopyResult::Failed;
        } else {
            copied = ::CopyFileW(sourcePath.c_str(), destinationPath.c_str(), failIfExists) != FALSE;
        }
        result = copied ? CopyResult::Copied : CopyResult::Failed;
        if (!copied) break;
    } while (::FindNextFileW(find.get(), &entry));
    return result;
}
}  // namespace

bool CopyFolderTree(const std::wstring& source, const std::wstring& destination, bool failIfExists)
{
    // WithBackslash would turn an empty text into the root of the current drive.
    if (source.empty()) return false;
    return CopyTree(source, destination, failIfExists) == CopyResult::Copied;
}
