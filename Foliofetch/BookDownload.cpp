/*
 * Turns a listed book name into two downloads, the data file streamed to disk and the header
 * collected in memory, and hands both back together. FetchBook checks the name, fills a
 * BookTransfer with what the work needs and gives it to RunTransfer. The work asks for the data
 * file first and the header second, both through OpenBookFile and ReadBody, which beat the same
 * TransferWatch. FetchedBook is filled only after a finished and successful transfer, so any other
 * outcome leaves it untouched.
 */
#include "BookDownload.h"

#include <algorithm>
#include <memory>
#include "C_FileToStore.h"
#include "HttpRequest.h"
#include "TransferBounds.h"
#include "TransferWork.h"
#include "shared/win/BookFolderName.h"
#include "shared/win/SafeLocalName.h"

namespace {
bool IsSuccess(DWORD status) { return status >= 200 && status <= 299; }

// A book file is taken only from a successful answer that announces its
// length; an error page must never pass as a book.
bool OpenBookFile(HINTERNET internet, const std::wstring& url, TransferWatch& watch, HttpGet& get,
                  uint64_t& length)
{
    if (!SendGet(internet, url, INTERNET_FLAG_NO_CACHE_WRITE, get)) return false;
    // The arrival of the answer's head counts as progress, like each piece of the body in
    // ReadBody.
    watch.Beat();
    DWORD status = 0;
    return QueryStatus(get.request.get(), status) && IsSuccess(status) &&
           QueryContentLength(get.request.get(), length);
}

// Room for the announced length on the temp folder's disk; a disk whose room
// cannot be told is taken at its word.
bool HasRoomFor(const std::wstring& folder, uint64_t length)
{
    ULARGE_INTEGER available = {};
    return !::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) || length <= available.QuadPart;
}

// A path without a backslash comes back whole, since substr then gets npos as its length.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// One book's transfer, with everything it touches, so it can end alone.
struct BookTransfer {
    SharedInternet internet;
    std::wstring dataUrl;
    std::wstring headerUrl;
    std::wstring tempFolder;
    std::wstring dataFilePath;
    std::shared_ptr<TransferWatch> watch = std::make_shared<TransferWatch>();
    std::vector<unsigned char> header;
    bool succeeded = false;

    void Run()
    {
        // The && skips the header request when the data file failed. The result is stored before
        // Finish, because FetchBook reads it once RunTransfer reports the end.
        succeeded = DownloadDataFile() && DownloadHeaderFile();
        watch->Finish();
    }

    bool DownloadDataFile()
    {
        HttpGet get;
        uint64_t length = 0;
        if (!OpenBookFile(internet->get(), dataUrl, *watch, get, length)) return false;
        // CreateDirectoryW makes one level at a time, so the parent comes first. Its results are
        // ignored because an existing folder also reports failure; a folder really missing shows
        // when Create fails. Both calls precede HasRoomFor, whose query needs an existing
        // directory.
        const std::wstring bookFolder = FolderOf(dataFilePath);
        ::CreateDirectoryW(tempFolder.c_str(), nullptr);
        ::CreateDirectoryW(bookFolder.c_str(), nullptr);
        if (!HasRoomFor(bookFolder, length)) return false;
        C_FileToStore file;
        if (!file.Create(dataFilePath + L".tmp")) return false;
        // An announced length of 0 gives an empty buffer that ReadBody never uses, as its loop
        // does not run; the empty file is then kept.
        std::vector<unsigned char> buffer(static_cast<size_t>(std::min<uint64_t>(length, kTransferBufferSize)));
        const bool read = ReadBody(
            get.request.get(), length, buffer,
            [&file](const unsigned char* bytes, DWORD size) { return file.Append(bytes, size); }, *watch);
        // ReadBody looks at Abandoned only before each piece, so it is asked once more before the
        // file moves into place.
        return read && !watch->Abandoned() && file.KeepAs(dataFilePath);
    }

    bool DownloadHeaderFile()
    {
        HttpGet get;
        uint64_t length = 0;
        if (!OpenBookFile(internet->get(), headerUrl, *watch, get, length) || length != kHeaderLength) return false;
        std::vector<unsigned char> buffer(kHeaderLength);
        return ReadBody(
            get.request.get(), length, buffer,
            [this](const unsigned char* bytes, DWORD size) {
                // The header may come in several pieces, so they are appended until all of length
                // has arrived.
                header.insert(header.end(), bytes, bytes + size);
                return header.size() <= kHeaderLength;
            },
            *watch);
    }
};
}  // namespace

std::wstring BookBaseName(const std::wstring& name)
{
    // "a.b.xyz" gives "a.b"; "abc" and ".xyz" both give an empty name.
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
}

bool IsSafeBaseName(const std::wstring& baseName)
{
    // Both files of a book share the base name; ".bda" stands for either ending.
    return IsPlainFileName(baseName + L".bda");
}

std::wstring BookDataFilePath(const BookSource& source, const std::wstring& name)
{
    const std::wstring baseName = BookBaseName(name);
    if (!IsSafeBaseName(baseName)) return std::wstring();
    const std::wstring folder = source.programFolder + L"\\temp\\" + BookFolderName(baseName, baseName);
    return PlainFileIn(folder, L'\\', baseName + L".bda");
}

BookOutcome FetchBook(const SharedInternet& internet, const BookSource& source, const std::wstring& name,
                      HANDLE stop, FetchedBook& book)
{
    auto transfer = std::make_shared<BookTransfer>();
    transfer->dataFilePath = BookDataFilePath(source, name);
    if (transfer->dataFilePath.empty()) return BookOutcome::Failed;
    // The listed ending plays no part: "abc.xyz" asks for abc.bda, then abc.bhd.
    const std::wstring address = source.serverFolder + L"/" + BookBaseName(name);
    transfer->internet = internet;
    transfer->dataUrl = address + L".bda";
    transfer->headerUrl = address + L".bhd";
    transfer->tempFolder = source.programFolder + L"\\temp";
    // The lambda holds its own reference, so a transfer left behind keeps its strings, watch and
    // session alive after FetchBook returns.
    switch (RunTransfer(transfer->watch, [transfer] { transfer->Run(); }, stop)) {
    case TransferEnd::Stopped:
        return BookOutcome::Stopped;
    case TransferEnd::GaveUp:
        return BookOutcome::Failed;
    case TransferEnd::Finished:
        break;
    }
    if (!transfer->succeeded) return BookOutcome::Failed;
    book.dataFilePath = transfer->dataFilePath;
    book.header = transfer->header;
    return BookOutcome::Fetched;
}
