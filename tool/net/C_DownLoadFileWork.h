#pragma once
// Fetches the selected books and writes them onto the pen.
#include <string>

#include "shared/win/PlainFileName.h"
#include "tool/engine/C_ToolWork.h"

class C_FileData;

class C_DownLoadFileWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};

// The names one book's files take on the server and in the temporary folder.
struct BookFileNames {
    std::wstring headerName;  // object names on the server
    std::wstring dataName;
    std::wstring localHeaderFile;  // final names in the temporary folder
    std::wstring localDataFile;
};

// Derives the names of record's files below tempFolder; false when the
// record's title cannot be a file name there.
bool DeriveBookFileNames(const C_FileData& record, const std::wstring& tempFolder, BookFileNames& names);
