#pragma once
// What lies in a folder on disk, read by the test while the tool runs: the
// pen's book files and the tool's temporary files.
#include <string>
#include <vector>

// Names of the folder's files that end in `extension`, sorted.
std::vector<std::wstring> FilesEndingWith(const std::wstring& folder, const std::wstring& extension);
// Names of every file in the folder and below it whose name contains `part`.
std::vector<std::wstring> FilesNamedLike(const std::wstring& folder, const std::wstring& part);
unsigned long long SizeOf(const std::wstring& path);
// Whether `book` holds the first 608 bytes of `header` followed by exactly
// the content of the file `data`; compared piece by piece, so a book of tens
// of megabytes is never held whole.
bool IsBook(const std::wstring& book, const std::string& header, const std::wstring& data);
