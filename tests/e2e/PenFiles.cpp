/*
 * Lists files in a folder by name and checks a finished book against its sources. The listings
 * filter the entries of a folder walk. IsBook compares sizes first, then the header part, then the
 * data in step with the book, and both open files keep their read positions between pieces.
 */
#include "PenFiles.h"

#include <windows.h>

#include <algorithm>

#include "ScratchFolder.h"
#include "shared/win/UniqueHandle.h"

namespace {

constexpr size_t kHeaderSize = 608;
constexpr DWORD kPieceSize = 1 << 20;

// Ignores case. The length test comes first because the pointer would otherwise land before the
// start of a shorter text.
bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

UniqueFileHandle OpenForReading(const std::wstring& path)
{
    // Sharing for writing lets the open succeed on a file that another process is still writing.
    return UniqueFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadPiece(HANDLE file, std::string& piece, DWORD size)
{
    // The piece shrinks to what was read, so the end of the file shows as success with an empty
    // piece.
    piece.resize(size);
    DWORD read = 0;
    if (!::ReadFile(file, &piece[0], size, &read, nullptr)) return false;
    piece.resize(read);
    return true;
}

} // namespace

std::vector<std::wstring> FilesEndingWith(const std::wstring& folder, const std::wstring& extension)
{
    std::vector<std::wstring> names;
    for (const FolderEntry& entry : EntriesBelow(folder, false))
        if (!entry.isFolder && EndsWith(entry.name, extension)) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> FilesNamedLike(const std::wstring& folder, const std::wstring& part)
{
    // Unlike the extension search, this match respects case and the results carry the folder in
    // front.
    std::vector<std::wstring> found;
    for (const FolderEntry& entry : EntriesBelow(folder))
        if (!entry.isFolder && entry.name.find(part) != std::wstring::npos) found.push_back(folder + entry.path);
    return found;
}

unsigned long long SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsBook(const std::wstring& book, const std::string& header, const std::wstring& data)
{
    // With 1000 bytes of data the book must have 1608. Settling this first also rules out extra
    // bytes behind the data, which the loop below would not notice.
    if (header.size() < kHeaderSize || SizeOf(book) != kHeaderSize + SizeOf(data)) return false;
    UniqueFileHandle bookFile = OpenForReading(book);
    UniqueFileHandle dataFile = OpenForReading(data);
    std::string expected;
    std::string actual;
    if (!bookFile || !dataFile || !ReadPiece(bookFile.get(), actual, kHeaderSize) ||
        actual != header.substr(0, kHeaderSize))
        return false;
    for (;;) {
        // The book is asked for as many bytes as the data file gave. For 2.5 MiB the rounds
        // compare 1, 1 and 0.5 MiB, and the fourth finds an empty piece and succeeds.
        if (!ReadPiece(dataFile.get(), expected, kPieceSize) ||
            !ReadPiece(bookFile.get(), actual, static_cast<DWORD>(expected.size())) || actual != expected)
            return false;
        if (expected.empty()) return true;
    }
}
