#pragma once
// Unpacks one zip archive (through minizip) into a folder.
#include <windows.h>

#include <cstdint>
#include <string>

#include "unzip.h"

// What the archive stores about its current entry.
struct UnzipFileInfo {
    std::wstring name;  // "/" replaced by "\"
    std::wstring comment;
    uint32_t version = 0;
    uint32_t versionNeeded = 0;
    uint32_t flag = 0;
    uint32_t compressionMethod = 0;
    uint32_t dosDate = 0;  // DOS date in the high, DOS time in the low 16 bits
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    bool folder = false;
};

class CUnzipper {
public:
    explicit CUnzipper(const std::wstring& archivePath);
    virtual ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    int GetFileCount();
    bool GotoFirstFile();
    bool GotoNextFile();
    bool GetFileInfo(UnzipFileInfo& info);
    // Writes the current entry below folder (the archive's own folder when
    // empty). Entries whose names would leave the folder are refused.
    bool UnzipFile(const std::wstring& folder, bool dropPaths);
    // Writes every entry below folder; an archive without entries fails.
    bool UnzipTo(const std::wstring& folder, bool dropPaths);
    bool Close();

    // Creates path and its missing parents.
    static bool CreateFolder(const std::wstring& path);

    // The archive's path without its extension.
    const std::wstring& DefaultFolder() const { return m_defaultFolder; }

private:
    bool WriteCurrentEntry(const std::wstring& path, uint32_t dosDate);

    unzFile m_archive = nullptr;
    std::wstring m_defaultFolder;
};
