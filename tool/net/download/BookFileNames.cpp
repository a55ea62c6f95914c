#include "tool/net/download/BookFileNames.h"

#include <windows.h>

#include <cstdint>

#include "shared/win/PlainFileName.h"
#include "tool/device/C_FileData.h"
#include "tool/net/config/C_FilePath.h"

namespace {

// The longest ending a title gets in the temporary folder.
constexpr wchar_t kLongestLocalSuffix[] = L".bhd.zip.tmp";
// How much of the server name's own name a book's folder shows.
constexpr size_t kShownServerName = 40;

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

// FNV-1a over the name's UTF-16 units.
uint64_t NameHash(const std::wstring& name) {
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t unit : name) {
        hash ^= static_cast<uint16_t>(unit);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The server name's own name, with what a file name cannot hold left out,
// then its hash: a folder of one book alone, still recognisable.
std::wstring BookFolderName(const std::wstring& serverName) {
    const std::wstring name = C_FilePath(serverName).Name();
    std::wstring shown;
    for (wchar_t c : name) {
        if (shown.size() == kShownServerName) break;
        if (IsPlainFileName(std::wstring(1, c))) shown.push_back(c);
    }
    while (!shown.empty() && (shown.back() == L'.' || shown.back() == L' ')) shown.pop_back();
    wchar_t hash[17] = {};
    ::swprintf(hash, 17, L"%016llx", static_cast<unsigned long long>(NameHash(serverName)));
    return shown.empty() ? std::wstring(hash) : shown + L"~" + hash;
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
    const std::wstring folder = tempFolder + L"/" + BookFolderName(record.ServerName()) + L"/";
    names.localHeaderFile = folder + title + (zip ? L".bhd.zip" : L".bhd");
    names.localDataFile = folder + title + (zip ? L".bda.zip" : L".bda");
    return true;
}
