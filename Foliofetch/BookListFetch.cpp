/*
 * Reads the server address from the ini file and downloads the book list into the temp folder.
 * DownloadBookList opens a session, fills a ListTransfer and lets RunTransfer run it. Fetch judges
 * the answer's status and length before it touches the disk, then streams the body into a
 * C_FileToStore.
 */
#include "BookListFetch.h"

#include <shlwapi.h>
#include <vector>
#include "C_FileToStore.h"
#include "HttpRequest.h"
#include "TransferBounds.h"
#include "TransferWork.h"

namespace {
// Counts the terminator too, so an address of more than 259 characters is cut.
constexpr DWORD kUrlCharacters = 260;

bool EnsureFolder(const std::wstring& folder)
{
    // The folder is looked for first because CreateDirectoryW fails on one that exists.
    return ::PathIsDirectoryW(folder.c_str()) || ::CreateDirectoryW(folder.c_str(), nullptr);
}

// The list's transfer, with everything it touches, so it can end alone.
struct ListTransfer {
    SharedInternet internet;
    std::wstring url;
    std::wstring temp;
    std::wstring path;
    std::shared_ptr<TransferWatch> watch = std::make_shared<TransferWatch>();
    bool succeeded = false;

    void Run()
    {
        succeeded = Fetch();
        watch->Finish();
    }

    bool Fetch()
    {
        HttpGet get;
        if (!SendGet(internet->get(), url,
                     INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE, get))
            return false;
        watch->Beat();
        DWORD status = 0;
        uint64_t length = 0;
        if (!QueryStatus(get.request.get(), status) || status != HTTP_STATUS_OK) return false;
        if (!QueryContentLength(get.request.get(), length) || length == 0 || length > kLongestBookList) return false;
        if (!EnsureFolder(temp)) return false;
        C_FileToStore file;
        // Create truncates a list saved earlier, so a refused status or length must return before
        // this point.
        if (!file.Create(path)) return false;
        // The whole list fits in one buffer; the check against kLongestBookList keeps the server's
        // number from setting the allocation freely.
        std::vector<unsigned char> buffer(static_cast<size_t>(length));
        const bool read = ReadBody(
            get.request.get(), length, buffer,
            [&file](const unsigned char* bytes, DWORD size) { return file.Append(bytes, size); }, *watch);
        return read && !watch->Abandoned() && file.Keep();
    }
};
}  // namespace

std::wstring TempFolder(const std::wstring& programFolder) { return programFolder + L"\\temp"; }

std::wstring ReadServerUrl(const std::wstring& programFolder)
{
    wchar_t url[kUrlCharacters] = {};
    std::wstring iniPath = programFolder + L"\\Foliofetch.ini";
    ::GetPrivateProfileStringW(L"Server", L"URL", L"", url, kUrlCharacters, iniPath.c_str());
    return url;
}

bool DownloadBookList(const std::wstring& url, const std::wstring& programFolder, std::wstring& bookListPath)
{
    auto internet = std::make_shared<UniqueInternetHandle>(OpenInternet(url));
    if (!*internet) return false;
    auto list = std::make_shared<ListTransfer>();
    list->internet = internet;
    list->url = url;
    list->temp = TempFolder(programFolder);
    list->path = list->temp + L"\\book file.xml";
    // The list is fetched before any window exists: no stop, only the bounds.
    if (RunTransfer(list->watch, [list] { list->Run(); }, nullptr) != TransferEnd::Finished || !list->succeeded)
        return false;
    bookListPath = list->path;
    return true;
}
