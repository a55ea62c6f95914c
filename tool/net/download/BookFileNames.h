#pragma once
// The names one book's files take on the server and in the temporary folder.
#include <string>

class C_FileData;

struct BookFileNames {
    std::wstring headerName;  // object names on the server
    std::wstring dataName;
    std::wstring localHeaderFile;  // final names in the book's own folder of the temporary folder
    std::wstring localDataFile;
};

// Derives the names of record's files below tempFolder; false when the
// record's title cannot be a file name there. The local files lie in a
// folder named after the server name, so that each belongs to one book.
bool DeriveBookFileNames(const C_FileData& record, const std::wstring& tempFolder, BookFileNames& names);
