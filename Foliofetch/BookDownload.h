#pragma once
// Downloading one book: its data file streamed into a folder of its own in
// the temp folder, its header file read into memory. The book's transfer
// runs on a thread of its own; the caller waits with a way out.
#include <windows.h>
#include <string>
#include <vector>
#include "InternetHandle.h"

// Where one book's files come from and go to.
struct BookSource {
    std::wstring serverFolder;   // the list's address up to its last "/"
    std::wstring programFolder;  // the host program's folder
};

// The book name up to its last "." (empty when it has none).
std::wstring BookBaseName(const std::wstring& name);

// A base name taken from the list must stay a plain file name inside the
// book's folder: no separators, drives, "..", device names such as NUL, or
// characters Windows forbids.
bool IsSafeBaseName(const std::wstring& baseName);

// programFolder\temp\<folder>\<base>.bda, where the folder is named after
// the base name, the book's name on the server, by the rule the tool keeps
// its own books by: no two books share a data file, whatever the letter
// case of their names. Empty when the base name is not safe.
std::wstring BookDataFilePath(const BookSource& source, const std::wstring& name);

enum class BookOutcome {
    Fetched,
    Failed,   // a download failed, was refused or was given up
    Stopped,  // the stop event came while the book was on its way
};

struct FetchedBook {
    std::wstring dataFilePath;
    std::vector<unsigned char> header;  // kHeaderLength bytes
};

// Fetches the data file, then the header (a header of any other length than
// kHeaderLength fails the book). The data file reaches its place only
// complete, so a transfer that breaks off never touches the file an earlier
// book of the same name left there.
BookOutcome FetchBook(const SharedInternet& internet, const BookSource& source, const std::wstring& name,
                      HANDLE stop, FetchedBook& book);
