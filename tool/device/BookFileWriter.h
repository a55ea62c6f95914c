#pragma once
// Writes one book file onto the pen: the book header, then the data file.
// The file is written under a temporary name that the pen and the device
// list ignore, and takes its real name only once it is complete, so a pen
// never holds a half-written book and an older copy stays until then.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tool/device/PenPresenceCheck.h"

inline constexpr std::size_t kBookHeaderSize = 608;
inline constexpr wchar_t kPartialBookSuffix[] = L".part";
// Large writes suit a pen that writes through (removable drives under the
// quick-removal policy): one command per chunk, whole flash blocks. Small
// enough that a pen of 3 MiB/s takes a chunk in under 100 ms, so a pull,
// cancel or the tool closing is seen that soon.
inline constexpr DWORD kBookCopyChunkSize = 256u << 10;

// The one buffer the books of a download run are copied through.
class BookCopyBuffer {
public:
    explicit BookCopyBuffer(DWORD size = kBookCopyChunkSize) : m_bytes(size) {}
    unsigned char* Data() { return m_bytes.data(); }
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<unsigned char> m_bytes;
};

enum class BookWriteResult {
    Written,
    FolderFailed, // the book folder could not be created
    FileFailed,   // the book could not be written (short header, create, write or rename failed)
    PenGone,      // the presence test failed during the copy or before the rename
    Stopped,      // `stop` asked for the end (cancel, the tool closing)
};

// The pen is tested while the data is copied (by time) and once more right
// before the book takes its name; `stop`, when given, after every chunk and
// before the name too. Whatever ends the write early leaves no partial file.
BookWriteResult WriteBookFile(const std::vector<unsigned char>& header, const std::wstring& dataFile,
                              const std::wstring& destination, PenPresenceCheck& presence, BookCopyBuffer& buffer,
                              const std::function<bool()>& stop = {});
