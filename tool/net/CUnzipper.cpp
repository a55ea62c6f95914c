/*
 * Walks a zip archive by minizip's one current entry and writes entries to disk. The constructor
 * opens the archive; if that fails the handle stays null, and the calls that need it return 0 or
 * false. GotoFirstFile and GotoNextFile move the position that GetFileInfo and UnzipFile work on,
 * while UnzipTo drives the whole walk itself and so moves it too. The position lives in the shared
 * handle, so one object serves one walk at a time.
 */
#include "tool/net/CUnzipper.h"

#include <algorithm>
#include <vector>

#include <iowin32.h>

#include "shared/win/UniqueHandle.h"
#include "tool/net/C_FilePath.h"

namespace {

constexpr int kChunkSize = 2048;

std::wstring FromAnsi(const char* text) {
    // The count includes the terminator, so "abc" gives 4 and the string gets 3 characters; 0
    // means failure and 1 an empty text.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) return std::wstring();
    std::wstring result(length - 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &result[0], length);
    return result;
}

// A relative name that stays below the folder it is written to.
bool StaysInside(const std::wstring& name) {
    if (name.empty() || name[0] == L'\\' || name.find(L':') != std::wstring::npos) return false;
    size_t start = 0;
    // Compares whole parts between backslashes, so "a\..\b" is refused at its second part while
    // "a..b" passes. Slashes must already be turned into backslashes, as GetFileInfo does.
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
    if (!m_archive) return;
    const C_FilePath parts(archivePath);
    m_defaultFolder = parts.Drive() + parts.Folder() + parts.Name();
}

CUnzipper::~CUnzipper() { Close(); }

int CUnzipper::GetFileCount() {
    if (!m_archive) return 0;
    unz_global_info info{};
    if (unzGetGlobalInfo(m_archive, &info) != UNZ_OK) return 0;
    return static_cast<int>(info.number_entry);
}

bool CUnzipper::GotoFirstFile() { return m_archive && unzGoToFirstFile(m_archive) == UNZ_OK; }

bool CUnzipper::GotoNextFile() { return m_archive && unzGoToNextFile(m_archive) == UNZ_OK; }

bool CUnzipper::GetFileInfo(UnzipFileInfo& info) {
    if (!m_archive) return false;
    unz_file_info stored{};
    // One byte more than minizip is told of: it adds no terminator to a name that fills the
    // buffer, so the zeroed last byte ends it.
    char name[261] = {};
    char comment[256] = {};
    if (unzGetCurrentFileInfo(m_archive, &stored, name, 260, nullptr, 0, comment, 255) != UNZ_OK) return false;
    info.name = FromAnsi(name);
    std::replace(info.name.begin(), info.name.end(), L'/', L'\\');
    info.comment = FromAnsi(comment);
    info.version = stored.version;
    info.versionNeeded = stored.version_needed;
    info.flag = stored.flag;
    info.compressionMethod = stored.compression_method;
    info.dosDate = stored.dosDate;
    info.crc = stored.crc;
    info.compressedSize = stored.compressed_size;
    info.uncompressedSize = stored.uncompressed_size;
    info.internalAttributes = stored.internal_fa;
    info.externalAttributes = stored.external_fa;
    info.folder = !info.name.empty() && info.name.back() == L'\\';
    return true;
}

bool CUnzipper::UnzipFile(const std::wstring& folder, bool dropPaths) {
    if (!m_archive) return false;
    const std::wstring target = folder.empty() ? m_defaultFolder : folder;
    if (!CreateFolder(target)) return false;
    UnzipFileInfo info;
    if (!GetFileInfo(info)) return false;
    // A folder entry succeeds without creating its own folder; folders appear when a file inside
    // them is written.
    if (info.folder) return true;
    if (!StaysInside(info.name)) return false;
    std::wstring path = target;
    if (path.back() != L'\\') path += L'\\';
    path += dropPaths ? BaseNameAndExtension(info.name) : info.name;
    // The entry's name may bring sub-folders: "a\b.txt" below "C:\t" needs "C:\t\a" before the
    // file can be created.
    if (!CreateFolder(path.substr(0, path.rfind(L'\\')))) return false;
    return WriteCurrentEntry(path, info.dosDate);
}

bool CUnzipper::WriteCurrentEntry(const std::wstring& path, uint32_t dosDate) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // Asked anew in 64 bits, because the sizes in UnzipFileInfo hold only 32.
    unz_file_info64 announced{};
    if (unzGetCurrentFileInfo64(m_archive, &announced, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(m_archive) != UNZ_OK) return false;
    std::vector<char> chunk(kChunkSize);
    bool ok = true;
    ZPOS64_T total = 0;
    for (;;) {
        const int read = unzReadCurrentFile(m_archive, chunk.data(), kChunkSize);
        if (read < 0) {
            ok = false;
            break;
        }
        if (read == 0) break;
        DWORD written = 0;
        if (!::WriteFile(file.get(), chunk.data(), static_cast<DWORD>(read), &written, nullptr) ||
            written != static_cast<DWORD>(read)) {
            ok = false;
            break;
        }
        total += static_cast<ZPOS64_T>(read);
    }
    // Closing the entry checks its CRC once it was read to the end; an entry
    // whose data ends before its announced size is never checked, so it is
    // measured here.
    if (unzCloseCurrentFile(m_archive) != UNZ_OK || total != announced.uncompressed_size) ok = false;
    if (!ok) return false;
    // DOS times are local, file times UTC, hence the two conversions. The stamp comes after the
    // last write, which would otherwise renew the modification time. A date that doesn't convert
    // leaves the file with its current times and still counts as success.
    FILETIME local{}, utc{};
    if (::DosDateTimeToFileTime(HIWORD(dosDate), LOWORD(dosDate), &local) && ::LocalFileTimeToFileTime(&local, &utc))
        ::SetFileTime(file.get(), &utc, nullptr, &utc);
    return true;
}

bool CUnzipper::UnzipTo(const std::wstring& folder, bool dropPaths) {
    if (!m_archive || folder.empty() || !CreateFolder(folder)) return false;
    if (GetFileCount() == 0 || !GotoFirstFile()) return false;
    for (;;) {
        if (!UnzipFile(folder, dropPaths)) return false;
        if (!GotoNextFile()) return true;
    }
}

bool CUnzipper::Close() {
    if (!m_archive) return false;
    unzCloseCurrentFile(m_archive);
    const bool closed = unzClose(m_archive) == UNZ_OK;
    // Makes a second call, such as the destructor's after an explicit Close, return false instead
    // of closing the handle twice.
    m_archive = nullptr;
    return closed;
}

bool CUnzipper::CreateFolder(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return true;
    // Parents come first because CreateDirectoryW makes only the last level. For "C:\a\b" with
    // neither folder there, the calls go down to "C:", which exists, then create "C:\a" and
    // "C:\a\b" on the way back.
    if (!CreateFolder(path.substr(0, slash))) return false;
    return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}
