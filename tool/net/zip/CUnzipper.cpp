#include "tool/net/zip/CUnzipper.h"

#include <algorithm>
#include <optional>

#include <iowin32.h>

#include "shared/win/SafeLocalName.h"
#include "shared/win/UniqueHandle.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/zip/ZipEntryText.h"

namespace {

// Large pieces keep the writes few; the buffer is made once per archive.
constexpr unsigned kChunkSize = 256 * 1024;
constexpr uint32_t kEncryptedFlag = 0x0001;
constexpr uint32_t kStored = 0;

// The comparison subtracts so that it cannot wrap itself. UINT64_MAX - 5 plus 10 gives UINT64_MAX;
// a wrapped total of 4 would pass CheckRoom.
uint64_t SaturatingSum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::wstring BaseNameAndExtension(const std::wstring& name) {
    const size_t slash = name.rfind(L'\\');
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

}  // namespace

CUnzipper::CUnzipper(const std::wstring& archivePath) {
    // Opened by its wide path: a book title in any script names its archive.
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    m_archive = unzOpen2_64(archivePath.c_str(), &files);
    // A constructor cannot return the failure, so it is recorded, and the null m_archive makes the
    // later operations on the archive return false or 0.
    if (!m_archive) {
        Fail(UnzipFault::Damaged);
        return;
    }
    const C_FilePath parts(archivePath);
    m_defaultFolder = parts.Drive() + parts.Folder() + parts.Name();
}

CUnzipper::~CUnzipper() { Close(); }

bool CUnzipper::Fail(UnzipFault fault, const std::wstring& entry, uint32_t method) {
    // The whole record is replaced, so details of an earlier failure do not linger.
    m_failure = UnzipFailure(fault, entry, method);
    return false;
}

int CUnzipper::GetFileCount() {
    // Zero stands for a closed archive and an unreadable count as well as for no entries.
    if (!m_archive) return 0;
    unz_global_info info{};
    if (unzGetGlobalInfo(m_archive, &info) != UNZ_OK) return 0;
    return static_cast<int>(info.number_entry);
}

bool CUnzipper::GotoFirstFile() {
    if (!m_archive) return false;
    return unzGoToFirstFile(m_archive) == UNZ_OK || Fail(UnzipFault::Damaged);
}

bool CUnzipper::GotoNextFile() {
    if (!m_archive) return false;
    const int result = unzGoToNextFile(m_archive);
    if (result == UNZ_OK) return true;
    // The end of the list returns false without recording a fault; a caller's loop has to look at
    // m_failure to tell the two apart.
    return result == UNZ_END_OF_LIST_OF_FILE ? false : Fail(UnzipFault::Damaged);
}

bool CUnzipper::GetFileInfo(UnzipFileInfo& info) {
    if (!m_archive) return false;
    unz_file_info64 stored{};
    // The first call brings only the lengths of the three texts, the second fills buffers of just
    // that size.
    if (unzGetCurrentFileInfo64(m_archive, &stored, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Fail(UnzipFault::Damaged);
    // Whole texts: a name cut short could name another file.
    std::string name(stored.size_filename, '\0');
    std::string extra(stored.size_file_extra, '\0');
    std::string comment(stored.size_file_comment, '\0');
    if (unzGetCurrentFileInfo64(m_archive, nullptr, name.data(), static_cast<uLong>(name.size()), extra.data(),
                                static_cast<uLong>(extra.size()), comment.data(),
                                static_cast<uLong>(comment.size())) != UNZ_OK)
        return Fail(UnzipFault::Damaged);
    const std::optional<std::wstring> decoded = DecodeEntryName(name, stored.flag, extra);
    if (!decoded) return Fail(UnzipFault::Damaged);
    info.name = *decoded;
    // The name checks and the folder test below know only the backslash, so "a/b.txt" becomes
    // "a\b.txt" here.
    std::replace(info.name.begin(), info.name.end(), L'/', L'\\');
    info.comment = DecodeEntryComment(comment, stored.flag);
    info.version = stored.version;
    info.versionNeeded = stored.version_needed;
    info.flag = stored.flag;
    info.compressionMethod = stored.compression_method;
    info.dosDate = stored.dosDate;
    info.crc = stored.crc;
    // Both sizes keep only their low 32 bits; code that needs the true size of a large entry must
    // ask minizip again.
    info.compressedSize = static_cast<uint32_t>(stored.compressed_size);
    info.uncompressedSize = static_cast<uint32_t>(stored.uncompressed_size);
    info.internalAttributes = stored.internal_fa;
    info.externalAttributes = stored.external_fa;
    info.folder = !info.name.empty() && info.name.back() == L'\\';
    return true;
}

bool CUnzipper::UnzipFile(const std::wstring& folder, bool dropPaths) {
    if (!m_archive) return false;
    const std::wstring target = folder.empty() ? m_defaultFolder : folder;
    if (!CreateFolder(target)) return Fail(UnzipFault::CannotWrite, target);
    UnzipFileInfo info;
    if (!GetFileInfo(info)) return false;
    if (info.folder) return true;
    switch (CheckRelativePath(info.name, kLongestEntryName, kDeepestEntryName)) {
    case RelativePathFault::TooLong: return Fail(UnzipFault::NameTooLong, info.name);
    case RelativePathFault::LeavesFolder: return Fail(UnzipFault::UnsafeName, info.name);
    case RelativePathFault::Forbidden: return Fail(UnzipFault::ForbiddenName, info.name);
    case RelativePathFault::None: break;
    }
    // minizip would hand out encrypted or foreign data as if it were the entry.
    if (info.flag & kEncryptedFlag) return Fail(UnzipFault::Encrypted, info.name);
    if (info.compressionMethod != kStored && info.compressionMethod != Z_DEFLATED)
        return Fail(UnzipFault::UnsupportedMethod, info.name, info.compressionMethod);
    std::wstring path = target;
    if (path.back() != L'\\') path += L'\\';
    path += dropPaths ? BaseNameAndExtension(info.name) : info.name;
    if (!CreateFolder(path.substr(0, path.rfind(L'\\')))) return Fail(UnzipFault::CannotWrite, info.name);
    return WriteCurrentEntry(path, info);
}

bool CUnzipper::WriteCurrentEntry(const std::wstring& path, const UnzipFileInfo& info) {
    // The size is read anew because info holds 32 bits of it: an entry of 5368709120 bytes would
    // appear there as 1073741824.
    unz_file_info64 announced{};
    if (unzGetCurrentFileInfo64(m_archive, &announced, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_archive) != UNZ_OK)
        return Fail(UnzipFault::Damaged, info.name);
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        unzCloseCurrentFile(m_archive);
        return Fail(UnzipFault::CannotWrite, info.name);
    }
    if (m_chunk.empty()) m_chunk.resize(kChunkSize);
    UnzipFault fault = UnzipFault::None;
    ZPOS64_T total = 0;
    for (;;) {
        // Asked before every piece, so a stop takes effect after at most one more chunk of 256
        // KiB.
        if (m_stop && m_stop()) {
            fault = UnzipFault::Stopped;
            break;
        }
        const int read = unzReadCurrentFile(m_archive, m_chunk.data(), kChunkSize);
        if (read < 0) {
            fault = UnzipFault::Damaged;
            break;
        }
        if (read == 0) break;
        // Never more than the entry announced: its size was checked against
        // the free space, and a stream that inflates further is damaged.
        if (static_cast<ZPOS64_T>(read) > announced.uncompressed_size - total) {
            fault = UnzipFault::Damaged;
            break;
        }
        DWORD written = 0;
        if (!::WriteFile(file.get(), m_chunk.data(), static_cast<DWORD>(read), &written, nullptr) ||
            written != static_cast<DWORD>(read)) {
            fault = UnzipFault::CannotWrite;
            break;
        }
        total += static_cast<ZPOS64_T>(read);
    }
    // Closing the entry checks its CRC once it was read to the end; an entry
    // whose data ends before its announced size is never checked, so it is
    // measured here.
    const bool closed = unzCloseCurrentFile(m_archive) == UNZ_OK;
    // Only a run without a fault is judged here, so closing an entry that was left midway cannot
    // turn Stopped or CannotWrite into Damaged.
    if (fault == UnzipFault::None && (!closed || total != announced.uncompressed_size)) fault = UnzipFault::Damaged;
    if (fault != UnzipFault::None) {
        // Half an entry is no file of the archive.
        file.reset();
        ::DeleteFileW(path.c_str());
        return Fail(fault, info.name);
    }
    // DOS times are local, while the file system wants UTC. A date that does not convert leaves
    // the time of writing in place and is no failure.
    FILETIME local{}, utc{};
    if (::DosDateTimeToFileTime(HIWORD(info.dosDate), LOWORD(info.dosDate), &local) &&
        ::LocalFileTimeToFileTime(&local, &utc))
        ::SetFileTime(file.get(), &utc, nullptr, &utc);
    return true;
}

bool CUnzipper::UnzipTo(const std::wstring& folder, bool dropPaths) {
    if (!m_archive) return false;
    // The check at the end relies on this reset; a fault left from an earlier call would make a
    // good run return false.
    m_failure = UnzipFailure{};
    // The folder is made before CheckRoom, which asks for the free space by this path.
    if (folder.empty() || !CreateFolder(folder)) return Fail(UnzipFault::CannotWrite, folder);
    if (GetFileCount() == 0) return Fail(UnzipFault::Damaged);
    uint64_t needed = 0;
    if (!AnnouncedSize(needed)) return false;
    if (!CheckRoom(folder, needed)) return false;
    // AnnouncedSize has left the cursor at the last entry, so it has to go back.
    if (!GotoFirstFile()) return false;
    do {
        if (m_stop && m_stop()) return Fail(UnzipFault::Stopped);
        // The first entry that fails ends the run, and files already written stay in the folder.
        if (!UnzipFile(folder, dropPaths)) return false;
    } while (GotoNextFile());
    return m_failure.fault == UnzipFault::None;
}

bool CUnzipper::AnnouncedSize(uint64_t& total) {
    total = 0;
    if (!m_archive) return false;
    if (!GotoFirstFile()) return false;
    do {
        unz_file_info64 stored{};
        if (unzGetCurrentFileInfo64(m_archive, &stored, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Fail(UnzipFault::Damaged);
        total = SaturatingSum(total, stored.uncompressed_size);
    } while (GotoNextFile());
    return m_failure.fault != UnzipFault::Damaged;
}

bool CUnzipper::CheckRoom(const std::wstring& folder, uint64_t needed) {
    ULARGE_INTEGER available{};
    // When the free space cannot be learned the run goes on; a full disk then shows up as
    // CannotWrite.
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return true;
    if (needed <= available.QuadPart) return true;
    Fail(UnzipFault::NoRoom);
    // These numbers are set after Fail, which would clear them.
    m_failure.needed = needed;
    m_failure.available = available.QuadPart;
    return false;
}

bool CUnzipper::IsBoundedName(const std::wstring& name) {
    return IsBoundedRelativePath(name, kLongestEntryName, kDeepestEntryName);
}

bool CUnzipper::IsPlainName(const std::wstring& name) { return IsPlainRelativePath(name); }

bool CUnzipper::Close() {
    // A second call returns false and touches nothing, so the destructor may follow an explicit
    // Close.
    if (!m_archive) return false;
    unzCloseCurrentFile(m_archive);
    const bool closed = unzClose(m_archive) == UNZ_OK;
    m_archive = nullptr;
    return closed;
}

// The missing folders are found walking up from the path, then made from
// the top down: no recursion, whatever the depth.
bool CUnzipper::CreateFolder(const std::wstring& path) {
    std::vector<size_t> missing;  // lengths of the folders to make, deepest first
    size_t length = path.size();
    for (;;) {
        // Reached for an empty path, or when nothing is left before a leading backslash.
        if (length == 0) return false;
        const std::wstring part = path.substr(0, length);
        const DWORD attributes = ::GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // A file standing where a folder is needed cannot be passed.
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
            break;
        }
        const size_t slash = part.rfind(L'\\');
        // A first part without a separator is taken as there.
        if (slash == std::wstring::npos) break;
        missing.push_back(length);
        length = slash;
    }
    // For "C:\a\b\c" with only "C:\a" present, missing holds 8 and 6; the reverse walk makes
    // "C:\a\b" first and then "C:\a\b\c".
    for (auto made = missing.rbegin(); made != missing.rend(); ++made)
        if (!::CreateDirectoryW(path.substr(0, *made).c_str(), nullptr)) return false;
    return true;
}
