#pragma once
// Unpacks one zip archive (through minizip) into a folder.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "unzip.h"

// What the archive stores about its current entry.
struct UnzipFileInfo {
    std::wstring name;  // decoded (see ZipEntryText.h), "/" replaced by "\"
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

// Why an operation of the unzipper failed.
enum class UnzipFault {
    None,
    Damaged,            // no readable zip archive (minizip opens none without entries), or an
                        // entry that does not inflate to what it announces
    Encrypted,
    UnsupportedMethod,  // a compression method other than stored or deflated
    UnsafeName,         // a name that would leave the folder
    ForbiddenName,      // a name Windows takes for something else: a device, a stream, a trailing dot or blank
    NameTooLong,        // a name beyond kLongestEntryName units or kDeepestEntryName folders
    NoRoom,             // the entries announce more than the folder's disk has free
    CannotWrite,        // a folder or file of the output could not be made or written
    Stopped,            // the caller's stop check asked to stop
};

struct UnzipFailure {
    UnzipFailure() = default;
    explicit UnzipFailure(UnzipFault why, std::wstring what = std::wstring(), uint32_t methodUsed = 0)
        : fault(why), entry(std::move(what)), method(methodUsed) {}

    UnzipFault fault = UnzipFault::None;
    std::wstring entry;   // the entry concerned (or the folder that could not be made), when there is one
    uint32_t method = 0;  // the compression method of an UnsupportedMethod entry
    uint64_t needed = 0;     // NoRoom: the bytes the entries announce
    uint64_t available = 0;  // NoRoom: the bytes free on the folder's disk
};

class CUnzipper {
public:
    // Bounds of an entry's name: beyond them no folder is made for it.
    static constexpr size_t kLongestEntryName = 1024;
    static constexpr size_t kDeepestEntryName = 32;

    explicit CUnzipper(const std::wstring& archivePath);
    virtual ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    int GetFileCount();
    bool GotoFirstFile();
    // False after the last entry, and for a central directory that breaks
    // off (LastFailure then says Damaged).
    bool GotoNextFile();
    bool GetFileInfo(UnzipFileInfo& info);
    // Writes the current entry below folder (the archive's own folder when
    // empty). Entries whose names would leave the folder, encrypted entries
    // and unsupported methods are refused; a file that fails midway is removed.
    bool UnzipFile(const std::wstring& folder, bool dropPaths);
    // Writes every entry below folder; an archive without entries fails, and
    // so does one whose entries announce more bytes than the folder's disk
    // has free.
    bool UnzipTo(const std::wstring& folder, bool dropPaths);
    // Asked between entries and between the pieces of an entry; true stops
    // the unpacking (LastFailure then says Stopped) and removes the entry
    // being written.
    void SetStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }
    // The bytes the file entries announce together (saturating); false for
    // a central directory that cannot be read.
    bool AnnouncedSize(uint64_t& total);
    // Fails with NoRoom when `needed` bytes do not fit on folder's disk.
    bool CheckRoom(const std::wstring& folder, uint64_t needed);
    bool Close();

    // What made the last failing operation fail.
    const UnzipFailure& LastFailure() const { return m_failure; }

    // Creates path and its missing parents, one after the other.
    static bool CreateFolder(const std::wstring& path);
    // Whether the entry's name stays inside the bounds above.
    static bool IsBoundedName(const std::wstring& name);
    // Whether every part of the entry's relative name is a plain file name.
    static bool IsPlainName(const std::wstring& name);

    // The archive's path without its extension.
    const std::wstring& DefaultFolder() const { return m_defaultFolder; }

private:
    bool Fail(UnzipFault fault, const std::wstring& entry = std::wstring(), uint32_t method = 0);
    bool WriteCurrentEntry(const std::wstring& path, const UnzipFileInfo& info);

    unzFile m_archive = nullptr;
    std::wstring m_defaultFolder;
    UnzipFailure m_failure;
    std::function<bool()> m_stop;
    // One buffer for every entry of the archive, made at the first entry.
    std::vector<char> m_chunk;
};
