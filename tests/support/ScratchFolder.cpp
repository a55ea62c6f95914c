/*
 * Gives tests a folder of their own under the temp path, and the file helpers around it.
 * ScratchFolder creates a uniquely named folder and deletes it with its contents at the end of its
 * life. Folder paths are joined by plain appending, so apart from DeleteTree, which adds a missing
 * backslash, the helpers expect folders to end in one. EntriesBelow does the listing for
 * FilesBelow and InSomeSubfolder.
 */
#include "ScratchFolder.h"

#include <windows.h>
#include <atomic>
#include <vector>

#include "Waiting.h"
#include "shared/win/UniqueHandle.h"

namespace {
std::atomic<unsigned> g_counter{0};
}

std::wstring TestProgramDirectory()
{
    std::vector<wchar_t> buffer(32768);
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring path(buffer.data(), length);
    // Keeps the closing backslash, so names can be appended directly.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring DistDirectory() { return TestProgramDirectory() + L"..\\dist\\"; }

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // A folder left by an earlier process with the same ID makes the name taken, and the next
    // counter value is tried. On any other error a new number would not help, so the loop ends.
    for (;;) {
        m_path = std::wstring(temp) + L"vyr3-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(g_counter++) + L"\\";
        if (::CreateDirectoryW(m_path.c_str(), nullptr)) break;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

ScratchFolder::~ScratchFolder() { DeleteTree(m_path); }

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Empty content skips the write: creating the file has already emptied it, and written stays
    // 0, matching the size.
    BOOL ok = bytes.empty() || ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

// A file that can't be opened gives the same empty result as an empty file.
std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

unsigned long long FileSizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The cast comes before the shift because the high half has only 32 bits. High 1 and low 5
    // give 4294967301.
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool WaitForFile(const std::wstring& path, unsigned long timeoutMs)
{
    return WaitUntil(timeoutMs, [&] { return FileExists(path); });
}

bool CopyInto(const std::wstring& source, const std::wstring& folder)
{
    // Without any separator find_last_of returns npos, and npos + 1 wraps to 0, so the whole
    // source is the name.
    std::wstring name = source.substr(source.find_last_of(L"\\/") + 1);
    return ::CopyFileW(source.c_str(), (folder + name).c_str(), FALSE) != FALSE;
}

bool DeleteTree(const std::wstring& path)
{
    std::wstring folder = path;
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following these two entries would lead back into this folder or up into its parent.
            if (name == L"." || name == L"..") continue;
            std::wstring child = folder + name;
            // Folders are emptied by recursion. Files lose their attributes first, since a
            // read-only file can't be deleted.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(child);
            } else {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    // Only an empty folder can be removed, so this result also tells whether anything below was
    // left behind. The search handle has to be closed by now, as it would keep the folder in use.
    return ::RemoveDirectoryW(folder.c_str()) != FALSE;
}

std::vector<FolderEntry> EntriesBelow(const std::wstring& folder, bool deep)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &data));
    if (!find) return entries;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A folder is listed before its contents, and its path starts out as its bare name.
        entries.push_back({name, name, isFolder});
        if (!isFolder || !deep) continue;
        // Inner paths are relative to the subfolder, so each level puts its name in front: "c.txt"
        // in "a\b" becomes "b\c.txt", then "a\b\c.txt". The name field stays "c.txt".
        for (FolderEntry& inner : EntriesBelow(folder + name + L"\\", true)) {
            inner.path = name + L"\\" + inner.path;
            entries.push_back(std::move(inner));
        }
    } while (::FindNextFileW(find.get(), &data));
    return entries;
}

// Looks one level down only: for "x.log" it returns the first existing
// "<folder><subfolder>\x.log". Without a match it answers the path directly in the folder, which
// need not exist.
std::wstring InSomeSubfolder(const std::wstring& folder, const std::wstring& name)
{
    if (name.empty()) return folder;
    for (const FolderEntry& entry : EntriesBelow(folder, false)) {
        const std::wstring path = folder + entry.name + L"\\" + name;
        if (entry.isFolder && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    }
    return folder + name;
}

// The paths are relative to the folder, and folders themselves are left out.
std::vector<std::wstring> FilesBelow(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    for (const FolderEntry& entry : EntriesBelow(folder))
        if (!entry.isFolder) files.push_back(entry.path);
    return files;
}
