#include "tool/net/download/BookUnpack.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/win/UniqueHandle.h"
#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/download/BookReasons.h"
#include "tool/net/zip/CUnzipper.h"
#include "tool/net/zip/UnzipFailureText.h"

namespace {

// The length test comes first because the subtraction would wrap for a text shorter than `end`.
bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && C_FilePath::SameName(text.substr(text.size() - end.size()), end);
}

// "C:/t/a/" becomes "C:\t\a"; the end is trimmed because callers append their own backslash.
std::wstring WithBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// Too large and unreadable are kept apart because each has its own reason line.
enum class HeaderRead { Read, Unreadable, TooLarge };

HeaderRead ReadHeaderFile(const std::wstring& path, std::vector<unsigned char>& bytes) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return HeaderRead::Unreadable;
    // Checked before the buffer is sized, so a huge file never costs a huge allocation; it also
    // keeps the size within what one ReadFile call takes.
    if (static_cast<uint64_t>(size.QuadPart) > kLargestBookHeader) return HeaderRead::TooLarge;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                   read == bytes.size()
               ? HeaderRead::Read
               : HeaderRead::Unreadable;
}

// The files and folders directly in a folder.
struct FolderEntries {
    std::vector<std::wstring> files;  // full paths
    std::vector<std::wstring> folders;
};

FolderEntries ListFolder(const std::wstring& folder) {
    FolderEntries entries;
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
    // A folder that is missing or cannot be listed looks like an empty one.
    if (!find) return entries;
    do {
        const std::wstring name = entry.cFileName;
        // Counted as folders, these two would keep BookFolder from ever seeing a single
        // sub-folder.
        if (name == L"." || name == L"..") continue;
        (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? entries.folders : entries.files)
            .push_back(folder + L"\\" + name);
    } while (::FindNextFileW(find.get(), &entry));
    return entries;
}

// Where an archive's books lie: its top folder, or the one sub-folder that
// holds everything, as zipping a folder makes it.
std::wstring BookFolder(const std::wstring& folder) {
    std::wstring books = folder;
    // With only "Books" at the top and a.bhd inside it, the first round steps into "Books" and the
    // second stops at the file. The bound limits the descent to the depth an entry name may have.
    for (size_t depth = 0; depth < CUnzipper::kDeepestEntryName; ++depth) {
        const FolderEntries entries = ListFolder(books);
        // A file beside the sub-folder, or a second sub-folder, means the books are looked for
        // here.
        if (!entries.files.empty() || entries.folders.size() != 1) break;
        books = entries.folders.front();
    }
    return books;
}

std::vector<std::wstring> FilesEndingIn(const std::wstring& folder, const wchar_t* extension) {
    std::vector<std::wstring> files = ListFolder(folder).files;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [extension](const std::wstring& file) { return !EndsWithIgnoringCase(file, extension); }),
                files.end());
    return files;
}

// The name without its extension, on which headers and data files are paired.
std::wstring NamePart(const std::wstring& path) { return C_FilePath(path).Name(); }

std::wstring FileNameOf(const std::wstring& path) {
    const C_FilePath parts(path);
    return parts.Name() + parts.Extension();
}

// What an archive held, for the line that says why it gave no book.
struct ArchiveContents {
    std::wstring name;  // the archive's file name
    size_t files = 0;
    size_t wanted = 0;  // files with the extension the archive is for
};

// Unpacks archive into folder, keeping sub-folders; entries whose names are
// not plain are left out, the others are written and their paths added to
// `written`. The result says why the archive could not be unpacked.
UnzipFailure UnpackArchive(const std::wstring& archive, const std::wstring& folder, const wchar_t* extension,
                           const std::function<bool()>& stop, std::vector<std::wstring>& written,
                           ArchiveContents& contents) {
    contents.name = FileNameOf(archive);
    CUnzipper unzipper(archive);
    unzipper.SetStopCheck(stop);
    if (!CUnzipper::CreateFolder(folder)) return UnzipFailure(UnzipFault::CannotWrite, folder);
    uint64_t needed = 0;
    // An archive without entries counts as damaged when the unzipper itself reports no fault.
    if (unzipper.GetFileCount() == 0 || !unzipper.AnnouncedSize(needed)) {
        const UnzipFailure& failure = unzipper.LastFailure();
        return failure.fault == UnzipFault::None ? UnzipFailure(UnzipFault::Damaged) : failure;
    }
    // Asked before the first entry is written, so that a lack of room shows up before the disk
    // fills.
    if (!unzipper.CheckRoom(folder, needed)) return unzipper.LastFailure();
    bool more = unzipper.GotoFirstFile();
    while (more) {
        if (stop()) return UnzipFailure(UnzipFault::Stopped);
        UnzipFileInfo info;
        // A break leaves the cause in the unzipper, and the return below the loop hands it on.
        if (!unzipper.GetFileInfo(info)) break;
        if (!info.folder) {
            // An overlong name fails the whole archive, whereas a name that is not plain only
            // skips its entry.
            if (!CUnzipper::IsBoundedName(info.name)) return UnzipFailure(UnzipFault::NameTooLong, info.name);
            // Counted before the plain-name test: of three files with one skipped, `files` is 3
            // while `written` grows by 2.
            ++contents.files;
            if (EndsWithIgnoringCase(info.name, extension)) ++contents.wanted;
            if (CUnzipper::IsPlainName(info.name)) {
                if (!unzipper.UnzipFile(folder, false)) break;
                written.push_back(folder + L"\\" + info.name);
            }
        }
        more = unzipper.GotoNextFile();
    }
    return unzipper.LastFailure();
}

}  // namespace

// The data archive and the unpacked data files stay for the next run;
// header files are fetched anew.
Step UnpackBook(DownloadRun& run, const BookFileNames& names) {
    C_FilePath headerPath(names.localHeaderFile);
    headerPath.AppendFolder(headerPath.Name());
    C_FilePath dataPath(names.localDataFile);
    dataPath.AppendFolder(dataPath.Name());
    const std::wstring headerFolder = WithBackslashes(headerPath.FolderPath());
    const std::wstring dataFolder = WithBackslashes(dataPath.FolderPath());
    CUnzipper::CreateFolder(headerFolder);
    CUnzipper::CreateFolder(dataFolder);
    const std::function<bool()> stop = [&run] { return run.WantsStop(); };
    std::vector<std::wstring> unpacked;
    ArchiveContents headerContents;
    ArchiveContents dataContents;
    std::wstring archive = names.localHeaderFile;
    UnzipFailure failure = UnpackArchive(archive, headerFolder, L".bhd", stop, unpacked, headerContents);
    if (failure.fault == UnzipFault::None) {
        archive = names.localDataFile;
        failure = UnpackArchive(archive, dataFolder, L".bda", stop, unpacked, dataContents);
    }
    if (failure.fault != UnzipFault::None) {
        // Nothing of a book that failed or stopped stays unpacked, and a data
        // archive that cannot be read is fetched anew next time instead of
        // being reused.
        for (const std::wstring& file : unpacked) C_FilePath::DeleteIfExists(file);
        if (failure.fault == UnzipFault::Stopped) {
            run.Check();
            return Step::Stopped;
        }
        C_FilePath::DeleteIfExists(names.localHeaderFile);
        if (failure.fault != UnzipFault::CannotWrite && failure.fault != UnzipFault::NoRoom)
            C_FilePath::DeleteIfExists(archive);
        run.reason = UnzipFailureLine(FileNameOf(archive), failure);
        return Step::Failed;
    }
    if (!run.Check()) return Step::Stopped;

    C_ToolContext& context = run.Context();
    const std::vector<std::wstring> headers = FilesEndingIn(BookFolder(headerFolder), L".bhd");
    const std::vector<std::wstring> dataFiles = FilesEndingIn(BookFolder(dataFolder), L".bda");
    size_t pairs = 0;
    size_t books = 0;
    std::wstring tooLarge;
    std::wstring unreadable;
    for (const std::wstring& header : headers) {
        if (!run.Check()) return Step::Stopped;
        const std::wstring name = NamePart(header);
        const auto partner = std::find_if(dataFiles.begin(), dataFiles.end(), [&name](const std::wstring& data) {
            return C_FilePath::SameName(NamePart(data), name);
        });
        std::vector<unsigned char> headerBytes;
        if (partner != dataFiles.end()) {
            ++pairs;
            const HeaderRead read = ReadHeaderFile(header, headerBytes);
            if (read == HeaderRead::TooLarge) tooLarge = FileNameOf(header);
            if (read == HeaderRead::Unreadable) unreadable = FileNameOf(header);
            if (read == HeaderRead::Read) {
                ++books;
                C_FileData unpackedBook;
                unpackedBook.SetDisplayPath(NamePart(*partner));
                unpackedBook.SetHeaderFile(header);
                unpackedBook.SetDataFile(*partner);
                unpackedBook.AppendHeaderBytes(headerBytes.data(), headerBytes.size());
                unpackedBook.SetHeaderDone(true);
                unpackedBook.SetDataDone(true);
                const C_FileData& book = context.Store().selectionList.Add(std::move(unpackedBook));
                // The lane writes a copy: the window may repaint the list's record meanwhile.
                if (run.WriteToPen(std::make_shared<C_FileData>(book), nullptr) == Step::Stopped || !run.Check())
                    return Step::Stopped;
            }
        }
        C_FilePath::DeleteIfExists(header);
    }
    C_FilePath::DeleteIfExists(names.localHeaderFile);
    // Archives that gave no book are a failed book, never a silent one; as
    // for an archive that cannot be read, nothing of them is kept for reuse.
    if (books > 0) return Step::Done;
    for (const std::wstring& file : unpacked) C_FilePath::DeleteIfExists(file);
    C_FilePath::DeleteIfExists(names.localDataFile);
    if (pairs == 0)
        run.reason = NoBookPairReason(headerContents.name, headerContents.files, headerContents.wanted,
                                      dataContents.name, dataContents.files, dataContents.wanted);
    else if (!tooLarge.empty())
        run.reason = HeaderTooLargeReason(tooLarge, kLargestBookHeader);
    else
        run.reason = UnreadableHeaderReason(unreadable);
    return Step::Failed;
}
