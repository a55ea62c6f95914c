#include "tool/net/zip/CUnzipper.h"

#include <algorithm>
#include <optional>

#include <iowin32.h>

#include "shared/win/UniqueHandle.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/zip/ZipEntryText.h"

namespace {

// Large pieces keep the writes few; the buffer is made once per archive.
constexpr unsigned kChunkSize = 256 * 1024;
constexpr uint32_t kEncryptedFlag = 0x0001;
constexpr uint32_t kStored = 0;

// A relative name that stays below the folder it is written to.
bool StaysInside(const std::wstring& name) {
    if (name.empty() || name[0] == L'\\' || name.find(L':') != std::wstring::npos) return false;
    // A control character, NUL above all, would make the file another name.
    if (std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < 32; })) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find(L'\\', start);
        if (end == std::wstring::npos) end = name.size();
        if (name.compare(start, end - start, L"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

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
    if (!m_archive) {
        Fail(UnzipFault::Damaged);
        return;
    }
    const C_FilePath parts(archivePath);
    m_defaultFolder = parts.Drive() + parts.Folder() + parts.Name();
}

CUnzipper::~CUnzipper() { Close(); }

bool CUnzipper::Fail(UnzipFault fault, const std::wstring& entry, uint32_t method) {
    m_failure = UnzipFailure(fault, entry, method);
    return false;
}

int CUnzipper::GetFileCount() {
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
    return result == UNZ_END_OF_LIST_OF_FILE ? false : Fail(UnzipFault::Damaged);
}

bool CUnzipper::GetFileInfo(UnzipFileInfo& info) {
    if (!m_archive) return false;
    unz_file_info64 stored{};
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
    std::replace(info.name.begin(), info.name.end(), L'/', L'\\');
    info.comment = DecodeEntryComment(comment, stored.flag);
    info.version = stored.version;
    info.versionNeeded = stored.version_needed;
    info.flag = stored.flag;
    info.compressionMethod = stored.compression_method;
    info.dosDate = stored.dosDate;
    info.crc = stored.crc;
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
    if (!StaysInside(info.name)) return Fail(UnzipFault::UnsafeName, info.name);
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
        const int read = unzReadCurrentFile(m_archive, m_chunk.data(), kChunkSize);
        if (read < 0) {
            fault = UnzipFault::Damaged;
            break;
        }
        if (read == 0) break;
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
    if (fault == UnzipFault::None && (!closed || total != announced.uncompressed_size)) fault = UnzipFault::Damaged;
    if (fault != UnzipFault::None) {
        // Half an entry is no file of the archive.
        file.reset();
        ::DeleteFileW(path.c_str());
        return Fail(fault, info.name);
    }
    FILETIME local{}, utc{};
    if (::DosDateTimeToFileTime(HIWORD(info.dosDate), LOWORD(info.dosDate), &local) &&
        ::LocalFileTimeToFileTime(&local, &utc))
        ::SetFileTime(file.get(), &utc, nullptr, &utc);
    return true;
}

bool CUnzipper::UnzipTo(const std::wstring& folder, bool dropPaths) {
    if (!m_archive) return false;
    m_failure = UnzipFailure{};
    if (folder.empty() || !CreateFolder(folder)) return Fail(UnzipFault::CannotWrite, folder);
    if (GetFileCount() == 0) return Fail(UnzipFault::Damaged);
    if (!GotoFirstFile()) return false;
    do {
        if (!UnzipFile(folder, dropPaths)) return false;
    } while (GotoNextFile());
    return m_failure.fault == UnzipFault::None;
}

bool CUnzipper::Close() {
    if (!m_archive) return false;
    unzCloseCurrentFile(m_archive);
    const bool closed = unzClose(m_archive) == UNZ_OK;
    m_archive = nullptr;
    return closed;
}

bool CUnzipper::CreateFolder(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return true;
    if (!CreateFolder(path.substr(0, slash))) return false;
    return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}
