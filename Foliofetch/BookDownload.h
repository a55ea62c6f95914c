#pragma once
// Downloading one book: its data file streamed into the temp folder, its
// header file read into memory.
#include <windows.h>
#include <wininet.h>
#include <string>
#include <vector>

// Where one book's files come from and go to.
struct BookSource {
    std::wstring serverFolder;   // the list's address up to its last "/"
    std::wstring programFolder;  // the host program's folder
};

// The book name up to its last "." (empty when it has none).
std::wstring BookBaseName(const std::wstring& name);

// A base name taken from the list must stay a plain file name inside the
// temp folder: no separators, drives, "..", device names such as NUL, or
// characters Windows forbids.
bool IsSafeBaseName(const std::wstring& baseName);

// The transfer buffer of a run: data files pass through it in pieces.
constexpr size_t kTransferBufferSize = 10 * 1024 * 1024;

// Streams the book's data file to programFolder\temp\<base>.bda through
// buffer; stores that path in dataFilePath.
bool DownloadDataFile(HINTERNET internet, const BookSource& source, const std::wstring& name,
                      std::vector<unsigned char>& buffer, std::wstring& dataFilePath);

// Reads the book's header file (at most 608 bytes) into header.
bool DownloadHeaderFile(HINTERNET internet, const BookSource& source, const std::wstring& name,
                        std::vector<unsigned char>& header);
