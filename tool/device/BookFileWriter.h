#pragma once
// Writes one book file onto the pen: the book header, then the data file.
// The file is written under a temporary name that the pen and the device
// list ignore, and takes its real name only once it is complete, so a pen
// never holds a half-written book and an older copy stays until then.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

inline constexpr std::size_t kBookHeaderSize = 608;
inline constexpr wchar_t kPartialBookSuffix[] = L".part";

enum class BookWriteResult {
    Written,
    FolderFailed, // the book folder could not be created
    FileFailed,   // the book could not be written (short header, create, write or rename failed)
    PenGone,      // penPresent turned false during the copy
};

// penPresent is asked after every chunk of the data file.
BookWriteResult WriteBookFile(const std::vector<unsigned char>& header, const std::wstring& dataFile,
                              const std::wstring& destination, const std::function<bool()>& penPresent);
