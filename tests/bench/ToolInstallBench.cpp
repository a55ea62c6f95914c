// The tool's whole path for one book, in this process: the book file work on
// the main work thread fetches the book over HTTPS into "temp" and writes it
// onto a simulated pen on a folder-backed removable drive.
//   ToolInstallBench <server name> <size text> <title>
// Prints the time of the run, of its transfer part, the bytes that reached
// the pen and the process's peak memory.
#include <windows.h>

#include <string>

#include "BenchReport.h"
#include "LeanStatusWindow.h"
#include "PenDownload.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/ConfigNames.h"

namespace {

constexpr DWORD kRunTimeoutMs = 30 * 60 * 1000;

// Bytes of the book files in the pen's book folder.
double BytesOnPen(const std::wstring& folder)
{
    double total = 0;
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(::FindFirstFileW((folder + L"*.via").c_str(), &entry));
    if (!find) return 0;
    do {
        total += static_cast<double>(entry.nFileSizeHigh) * 4294967296.0 + entry.nFileSizeLow;
    } while (::FindNextFileW(find.get(), &entry));
    return total;
}

int Run(const std::wstring& serverName, const std::wstring& sizeText, const std::wstring& title)
{
    ScratchFolder tool;
    ScratchFolder pen;
    RemovableDrive drive{FreeDriveLetter(), pen.Path()};
    PenSimulatorFile simulator{drive.Letter()};
    BundleFacade facade;
    C_ToolContext context;
    LeanStatusWindow window{&context};
    if (!drive.IsDefined() || !facade.Loaded()) return 2;

    if (!PrepareDownloadContext(context, window.Handle(), facade, tool.Path())) return 3;
    context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, ServedUrl(L"/"));

    C_FileData& record = context.Store().selectionList.AddNew();
    record.SetServerName(serverName);
    record.SetSizeText(sizeText);
    record.SetDisplayPath(L"bench/" + title);

    // The transfer part ends with the last body chunk of the last file.
    const int64_t size = record.Size();
    double transferred = 0;
    window.OnStatus([&](int status) {
        if (status == kStatusDownloadProgress && transferred == 0 && record.BytesReceived() >= size) transferred = Now();
    });
    const double start = Now();
    RequestDownload(context);
    if (!window.WaitForStatus(kStatusDownloadEnded, kRunTimeoutMs)) return 6;
    const double end = Now();
    const PeakMemory peak = ReadPeakMemory();
    // The list of the pen's books that the run asks for at its end.
    window.WaitForStatus(kStatusDeviceFilesDone, 60000);

    Report("seconds", end - start);
    Report("transfer_seconds", (transferred > 0 ? transferred : end) - start);
    Report("bytes_on_pen", BytesOnPen(pen / L"VYR\\"));
    Report("peak_working_set", static_cast<double>(peak.workingSet));
    Report("peak_pagefile", static_cast<double>(peak.pagefile));
    return window.EventCount() == 0 ? 0 : 7;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) return 1;
    return Run(argv[1], argv[2], argv[3]);
}
