#include "tool/net/download/BookFileNames.h"

#include <windows.h>

#include "shared/win/BookFolderName.h"
#include "shared/win/SafeLocalName.h"
#include "tool/device/C_FileData.h"
#include "tool/net/config/C_FilePath.h"

namespace {

// The longest ending a title gets in the temporary folder.
constexpr wchar_t kLongestLocalSuffix[] = L".bhd.zip.tmp";

bool IsZipServerName(const std::wstring& serverName) {
    return C_FilePath::SameName(C_FilePath(serverName).Extension(), L".zip");
}

// The last component of the display path without its extension.
std::wstring TitleOf(const std::wstring& displayPath) {
    const size_t slash = displayPath.rfind(L'/');
    const std::wstring last = slash == std::wstring::npos ? displayPath : displayPath.substr(slash + 1);
    if (!IsPlainFileName(last)) return std::wstring();
    const size_t dot = last.rfind(L'.');
    return dot == std::wstring::npos ? last : last.substr(0, dot);
}

}  // namespace

bool DeriveBookFileNames(const C_FileData& record, const std::wstring& tempFolder, BookFileNames& names) {
    const std::wstring title = TitleOf(record.DisplayPath());
    if (!IsPlainFileName(title) ||
        title.size() + std::wstring(kLongestLocalSuffix).size() > kMaxPlainFileNameLength)
        return false;
    const bool zip = IsZipServerName(record.ServerName());
    C_FilePath server(record.ServerName());
    const std::wstring serverBase = server.FolderPath() + server.Name();
    names.headerName = serverBase + (zip ? L".bhd.zip" : L".bhd");
    names.dataName = serverBase + (zip ? L".bda.zip" : L".bda");
    // Books of one title in different folders of the catalogue have different
    // server names: each keeps its files in a folder of its own. The files
    // keep the title, which names the book on the pen.
    const std::wstring folder =
        tempFolder + L"/" + BookFolderName(C_FilePath(record.ServerName()).Name(), record.ServerName()) + L"/";
    names.localHeaderFile = folder + title + (zip ? L".bhd.zip" : L".bhd");
    names.localDataFile = folder + title + (zip ? L".bda.zip" : L".bda");
    return true;
}
