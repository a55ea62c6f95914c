#pragma once
// A fresh folder for one test, removed with everything in it afterwards;
// and small file helpers for fixtures.
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, with a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + name; }

private:
    std::wstring m_path;
};

// Folder of the running test program, with a trailing backslash.
std::wstring TestProgramDirectory();
// The build's dist folder (the deliverables as a user installs them).
std::wstring DistDirectory();

bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The file's size in bytes; 0 when there is no such file.
unsigned long long FileSizeOf(const std::wstring& path);
// Waits until another process made the file; false when the time ran out.
bool WaitForFile(const std::wstring& path, unsigned long timeoutMs);
bool CopyInto(const std::wstring& source, const std::wstring& folder);
bool DeleteTree(const std::wstring& path);

// One entry of a folder listing: its path relative to the listed folder,
// its own name, and whether it is a folder.
struct FolderEntry {
    std::wstring path;
    std::wstring name;
    bool isFolder;
};
// What `folder` (with a trailing backslash) holds; with `deep`, each
// sub-folder's entries follow the sub-folder.
std::vector<FolderEntry> EntriesBelow(const std::wstring& folder, bool deep = true);
// The relative paths of every file in `folder` and below it.
std::vector<std::wstring> FilesBelow(const std::wstring& folder);
// The path of `name` (a file or folder, possibly with folders of its own) in
// the first sub-folder of `folder` (with a trailing backslash) that holds it:
// where the tool keeps a book's local files, each book in a folder of its
// own. `folder` + `name` when no sub-folder holds it, and for an empty name.
std::wstring InSomeSubfolder(const std::wstring& folder, const std::wstring& name);
