/*
 * Finds the book list's address in the ini file and downloads the list into the temp folder. The
 * answer's status and length are checked before the folder or file is touched, so a refused
 * request leaves an earlier list as it was. The body is then read straight into a mapped view of
 * the new file.
 */
#include "BookListFetch.h"

#include <shlwapi.h>
#include "C_FileToStore.h"
#include "HttpRequest.h"

namespace {
constexpr DWORD kUrlCharacters = 260;

bool EnsureFolder(const std::wstring& folder)
{
    return ::PathIsDirectoryW(folder.c_str()) || ::CreateDirectoryW(folder.c_str(), nullptr);
}
}  // namespace

std::wstring TempFolder(const std::wstring& programFolder) { return programFolder + L"\\temp"; }

std::wstring ReadServerUrl(const std::wstring& programFolder)
{
    wchar_t url[kUrlCharacters] = {};
    // A full path is needed: with a bare file name Windows would look in its own folder.
    std::wstring iniPath = programFolder + L"\\Foliofetch.ini";
    ::GetPrivateProfileStringW(L"Server", L"URL", L"", url, kUrlCharacters, iniPath.c_str());
    return url;
}

bool DownloadBookList(const std::wstring& url, const std::wstring& programFolder, std::wstring& bookListPath)
{
    UniqueInternetHandle internet = OpenInternet(url);
    if (!internet) return false;
    UniqueInternetHandle request = OpenUrl(
        internet.get(), url, INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE);
    if (!request) return false;
    DWORD status = 0;
    if (!QueryNumber(request.get(), HTTP_QUERY_STATUS_CODE, status) || status != HTTP_STATUS_OK) return false;
    DWORD length = 0;
    if (!QueryNumber(request.get(), HTTP_QUERY_CONTENT_LENGTH, length)) return false;
    std::wstring temp = TempFolder(programFolder);
    if (!EnsureFolder(temp)) return false;
    bookListPath = temp + L"\\book file.xml";
    C_FileToStore file;
    void* view = file.CreateMappedFile(bookListPath.c_str(), length);
    // A length of 0 gives no view, so an empty list counts as a failure. The view is unmapped when
    // file goes out of scope.
    return view != nullptr && ReadExactly(request.get(), view, length);
}
