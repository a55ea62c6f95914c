// Books onto a pen of a real pen's speed from a server held to a set rate:
// the tool's whole installation of the books, and the limit that network
// and pen set, measured by raw transfers in the same run: the books fetched
// with plain WinHTTP (64 KiB reads) into a local folder, and those files
// copied onto the pen with CopyFileW.
//   PenRateBench <pen folder> <URL folder> <books> <data bytes>
// The pen folder is the mount of a pen of set speed (scripts/lib/fusepen.sh);
// the URL folder ("/" to "/"), on the run's server, holds "pen<n>.bhd" and
// "pen<n>.bda" for n from 0, served at the set rate.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "BenchReport.h"
#include "LeanStatusWindow.h"
#include "PenDownload.h"
#include "PenTestSupport.h"
#include "RawHttps.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "TestServers.h"
#include "shared/win/FileWrite.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/ConfigNames.h"

namespace {

constexpr DWORD kRunTimeoutMs = 30 * 60 * 1000;
constexpr DWORD kReadSize = 64 * 1024;
// The header file each book has on the server (scripts/bench.sh).
constexpr int kBookHeaderBytes = 700;

// The line scripts/bench.sh shows for a failed run, and the exit code.
int Fail(int code, const char* why)
{
    std::printf("FAILED: %s\n", why);
    return code;
}

std::wstring BookName(int book) { return L"pen" + std::to_wstring(book); }
std::wstring Title(int book) { return L"Book" + std::to_wstring(book); }

bool FetchToFile(RawHttps& https, const std::wstring& path, const std::wstring& file)
{
    UniqueFileHandle out(
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return out && https.Get(path, kReadSize, [&out](const char* bytes, DWORD count) {
        return WriteAll(out.get(), bytes, count);
    });
}

// The books' .via files on the pen (named by their titles), each of the
// book's header part and its data.
bool BooksOnPen(const std::wstring& bookFolder, int books, uint64_t dataBytes)
{
    for (int book = 0; book < books; ++book) {
        const std::wstring via = bookFolder + Title(book) + L".via";
        if (FileSizeOf(via) <= dataBytes) return false;
    }
    return true;
}

int Run(const std::wstring& penFolder, const std::wstring& urlFolder, int books, uint64_t dataBytes)
{
    ScratchFolder local;
    ScratchFolder tool;
    RemovableDrive drive{FreeDriveLetter(), penFolder};
    PenSimulatorFile simulator{drive.Letter()};
    BundleFacade facade;
    if (!drive.IsDefined() || !facade.Loaded()) return Fail(2, "the pen folder could not become a removable drive");
    const std::wstring bookFolder = drive.Root() + L"VYR\\";
    DeleteTree(bookFolder);

    // The network alone: every book's two files, one after the other.
    double start = Now();
    {
        RawHttps https;
        if (!https.Ready()) return Fail(3, "no connection to the server");
        for (int book = 0; book < books; ++book) {
            const std::wstring path = urlFolder + BookName(book);
            if (!FetchToFile(https, path + L".bhd", local / (BookName(book) + L".bhd")) ||
                !FetchToFile(https, path + L".bda", local / (BookName(book) + L".bda")))
                return Fail(4, "a raw fetch of a book failed");
        }
    }
    Report("network_seconds", Now() - start);

    // The pen alone: the books' data copied on, one after the other.
    if (!::CreateDirectoryW(bookFolder.c_str(), nullptr)) return Fail(5, "no book folder on the pen");
    start = Now();
    for (int book = 0; book < books; ++book) {
        const std::wstring target = bookFolder + Title(book) + L".via";
        if (!::CopyFileW((local / (BookName(book) + L".bda")).c_str(), target.c_str(), FALSE))
            return Fail(6, "CopyFileW onto the pen failed");
    }
    Report("pen_seconds", Now() - start);
    DeleteTree(bookFolder);

    // The tool: every book from the server onto the pen, as one selection.
    C_ToolContext context;
    LeanStatusWindow window{&context};
    if (!PrepareDownloadContext(context, window.Handle(), facade, tool.Path()))
        return Fail(7, "the tool did not find the pen");
    // Book files are named from the server's root.
    context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, ServedUrl(L"/"));
    const std::wstring size = std::to_wstring(dataBytes + kBookHeaderBytes);
    for (int book = 0; book < books; ++book) {
        C_FileData& record = context.Store().selectionList.AddNew();
        record.SetServerName(urlFolder.substr(1) + BookName(book));
        record.SetSizeText(size);
        record.SetDisplayPath(L"bench/" + Title(book));
    }
    start = Now();
    RequestDownload(context);
    if (!window.WaitForStatus(kStatusDownloadEnded, kRunTimeoutMs)) return Fail(8, "the tool's download never ended");
    Report("tool_seconds", Now() - start);
    window.WaitForStatus(kStatusDeviceFilesDone, 60000);
    const size_t events = window.EventCount();
    const bool whole = BooksOnPen(bookFolder, books, dataBytes);
    DeleteTree(bookFolder);
    if (events > 0) return Fail(9, "the tool raised events during the install");
    if (!whole) return Fail(10, "the tool's books on the pen are not whole");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) return 1;
    return Run(argv[1], argv[2], std::stoi(argv[3]), std::stoull(argv[4]));
}
