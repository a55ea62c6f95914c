#include "BookDownload.h"

#include <algorithm>
#include "HttpRequest.h"
#include "shared/win/FileWrite.h"
#include "shared/win/SafeLocalName.h"
#include "shared/win/UniqueHandle.h"

namespace {
constexpr DWORD kHeaderBufferSize = 608;

std::wstring BookUrl(const BookSource& source, const std::wstring& name, const wchar_t* extension)
{
    return source.serverFolder + L"/" + BookBaseName(name) + extension;
}

// A book file is taken only from a successful answer that announces its length;
// an error page must never pass as a book.
UniqueInternetHandle OpenBookFile(HINTERNET internet, const std::wstring& url, DWORD& length)
{
    UniqueInternetHandle request = OpenUrl(internet, url, INTERNET_FLAG_NO_CACHE_WRITE);
    if (!request) return request;
    DWORD status = 0;
    if (!QueryNumber(request.get(), HTTP_QUERY_STATUS_CODE, status) || status < 200 || status > 299)
        return UniqueInternetHandle();
    if (!QueryNumber(request.get(), HTTP_QUERY_CONTENT_LENGTH, length)) return UniqueInternetHandle();
    return request;
}

}  // namespace

std::wstring BookBaseName(const std::wstring& name)
{
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
}

bool IsSafeBaseName(const std::wstring& baseName)
{
    // Both local files share the base name; ".bda" stands for either ending.
    return IsPlainFileName(baseName + L".bda");
}

bool DownloadDataFile(HINTERNET internet, const BookSource& source, const std::wstring& name,
                      std::vector<unsigned char>& buffer, std::wstring& dataFilePath)
{
    std::wstring baseName = BookBaseName(name);
    if (!IsSafeBaseName(baseName)) return false;
    DWORD remaining = 0;
    UniqueInternetHandle request = OpenBookFile(internet, BookUrl(source, name, L".bda"), remaining);
    if (!request) return false;
    dataFilePath = source.programFolder + L"\\temp\\" + baseName + L".bda";
    UniqueFileHandle file(::CreateFileW(dataFilePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    while (remaining > 0) {
        DWORD wanted = static_cast<DWORD>(std::min<size_t>(remaining, buffer.size()));
        DWORD received = 0;
        // A read that succeeds with nothing before the end would loop for ever.
        if (!::InternetReadFile(request.get(), buffer.data(), wanted, &received) || received == 0) return false;
        if (!WriteAll(file.get(), buffer.data(), received)) return false;
        remaining -= received;
    }
    return true;
}

bool DownloadHeaderFile(HINTERNET internet, const BookSource& source, const std::wstring& name,
                        std::vector<unsigned char>& header)
{
    DWORD length = 0;
    UniqueInternetHandle request = OpenBookFile(internet, BookUrl(source, name, L".bhd"), length);
    if (!request || length > kHeaderBufferSize) return false;
    unsigned char buffer[kHeaderBufferSize];
    if (!ReadExactly(request.get(), buffer, length)) return false;
    header.assign(buffer, buffer + length);
    return true;
}
