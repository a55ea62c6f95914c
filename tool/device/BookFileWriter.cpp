#include "tool/device/BookFileWriter.h"

#include "shared/win/FileWrite.h"
#include "shared/win/UniqueHandle.h"
#include "tool/net/config/C_FilePath.h"

namespace {

// Copies the data file behind the header; a data file that cannot be opened
// leaves the book with its header alone.
bool Asked(const std::function<bool()>& stop) { return stop && stop(); }

BookWriteResult CopyData(HANDLE target, const std::wstring& dataFile, PenPresenceCheck& presence,
                         BookCopyBuffer& buffer, const std::function<bool()>& stop)
{
    UniqueFileHandle source(::CreateFileW(dataFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source) return BookWriteResult::Written;
    for (;;) {
        DWORD read = 0;
        // A data file that cannot be read to its end must not pass as a whole book.
        if (!::ReadFile(source.get(), buffer.Data(), buffer.Size(), &read, nullptr)) return BookWriteResult::FileFailed;
        if (read == 0) break;
        if (Asked(stop)) return BookWriteResult::Stopped;
        if (!WriteAll(target, buffer.Data(), read)) return BookWriteResult::FileFailed;
        if (Asked(stop)) return BookWriteResult::Stopped;
        if (!presence.StillThere()) return BookWriteResult::PenGone;
    }
    return BookWriteResult::Written;
}

BookWriteResult WritePartial(const std::vector<unsigned char>& header, const std::wstring& dataFile,
                             const std::wstring& partial, PenPresenceCheck& presence, BookCopyBuffer& buffer,
                             const std::function<bool()>& stop)
{
    UniqueFileHandle target(::CreateFileW(partial.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target) return BookWriteResult::FileFailed;
    if (!WriteAll(target.get(), header.data(), kBookHeaderSize)) return BookWriteResult::FileFailed;
    const BookWriteResult result = CopyData(target.get(), dataFile, presence, buffer, stop);
    if (result != BookWriteResult::Written) return result;
    if (Asked(stop)) return BookWriteResult::Stopped;
    // A pen pulled during the copy is reported before the flush, which can
    // take long on a slow pen and fails anyway once the pen is gone.
    if (!presence.ThereNow()) return BookWriteResult::PenGone;
    // Data still cached for the pen must reach it before the book is named.
    if (!::FlushFileBuffers(target.get())) return BookWriteResult::FileFailed;
    // The last timed test may be up to an interval old: a pen pulled since
    // then must not leave a book under its name.
    if (Asked(stop)) return BookWriteResult::Stopped;
    return presence.ThereNow() ? BookWriteResult::Written : BookWriteResult::PenGone;
}

} // namespace

BookWriteResult WriteBookFile(const std::vector<unsigned char>& header, const std::wstring& dataFile,
                              const std::wstring& destination, PenPresenceCheck& presence, BookCopyBuffer& buffer,
                              const std::function<bool()>& stop)
{
    if (header.size() < kBookHeaderSize) return BookWriteResult::FileFailed;
    if (!C_FilePath(destination).MakeFolder()) return BookWriteResult::FolderFailed;
    const std::wstring partial = destination + kPartialBookSuffix;
    BookWriteResult result = WritePartial(header, dataFile, partial, presence, buffer, stop);
    // Closing the file can take its time on a pen: asked once more right
    // before the book takes its name.
    if (result == BookWriteResult::Written && !presence.ThereNow()) result = BookWriteResult::PenGone;
    if (result == BookWriteResult::Written &&
        !::MoveFileExW(partial.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = BookWriteResult::FileFailed;
    if (result != BookWriteResult::Written) ::DeleteFileW(partial.c_str());
    return result;
}
