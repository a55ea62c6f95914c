#pragma once
// A path held as drive, folder, name and extension; the texts it hands out
// use "/" as separator.
#include <string>

class C_FilePath {
public:
    // Splits path as the runtime's path splitting does; a path it cannot
    // split leaves every part empty.
    explicit C_FilePath(const std::wstring& path);

    // Drive, folder (with one final "/"), name and extension.
    std::wstring FullPath();
    // Drive and folder, with one final "/".
    std::wstring FolderPath();
    const std::wstring& Drive() const { return m_drive; }
    const std::wstring& Folder() const { return m_folder; }
    const std::wstring& Name() const { return m_name; }
    const std::wstring& Extension() const { return m_extension; }

    void AppendFolder(const std::wstring& name);
    bool Exists();
    // Creates the folder this path names (no name and no extension), or the
    // folder of the file it names (name and extension), with all parents.
    bool MakeFolder();

    // True when path names a file (drive, folder, name and extension) that
    // does not exist or could be deleted.
    static bool DeleteIfExists(const std::wstring& path);
    // Removes folder with everything in it, read-only entries included; a
    // junction inside is removed as a link, never followed.
    static bool DeleteTree(const std::wstring& folder);
    // Whether two names are the same name to the file system (letter case aside).
    static bool SameName(const std::wstring& a, const std::wstring& b);

private:
    void TrimFolder();

    std::wstring m_drive;
    std::wstring m_folder;
    std::wstring m_name;
    std::wstring m_extension;
};
