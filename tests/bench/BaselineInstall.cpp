// The yardstick for a book installation: the least a program must do for the
// same book in the same Wine prefix. It fetches the same files from the same
// HTTPS server with the client certificate, in 64 KiB reads, into a local
// folder, then copies the last one onto a folder-backed removable drive with
// CopyFileW.
//   BaselineInstall <URL path> [<URL path> ...]
#include <windows.h>

#include <string>
#include <vector>

#include "BenchReport.h"
#include "RawHttps.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "shared/win/FileWrite.h"
#include "shared/win/UniqueHandle.h"

namespace {

constexpr DWORD kReadSize = 64 * 1024;

bool FetchToFile(RawHttps& https, const std::wstring& path, const std::wstring& file)
{
    UniqueFileHandle out(
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return out && https.Get(path, kReadSize, [&out](const char* bytes, DWORD count) {
        return WriteAll(out.get(), bytes, count);
    });
}

int Run(const std::vector<std::wstring>& paths)
{
    ScratchFolder local;
    ScratchFolder pen;
    RemovableDrive drive{FreeDriveLetter(), pen.Path()};
    if (!drive.IsDefined()) return 2;

    const double start = Now();
    RawHttps https;
    if (!https.Ready()) return 3;
    std::wstring last;
    for (size_t i = 0; i < paths.size(); ++i) {
        last = local / (L"file" + std::to_wstring(i));
        if (!FetchToFile(https, paths[i], last)) return 4;
    }
    const double fetched = Now();
    const std::wstring folder = drive.Root() + L"VYR\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (!::CopyFileW(last.c_str(), (folder + L"Book.via").c_str(), FALSE)) return 5;
    const double end = Now();

    Report("seconds", end - start);
    Report("transfer_seconds", fetched - start);
    Report("copy_seconds", end - fetched);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return 1;
    return Run(std::vector<std::wstring>(argv + 1, argv + argc));
}
