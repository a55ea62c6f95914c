// How soon a pen pulled out while a book is copied onto it is reported:
// the book file work writes a book whose data already lies in "temp" onto
// a simulated pen on a folder-backed removable drive; once the book's
// partial file has grown, the drive is taken away, and the time until the
// window receives status 30 is the figure.
//   PenPullBench <data file> <runs>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchReport.h"
#include "LeanStatusWindow.h"
#include "PenDownload.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/download/BookFileNames.h"
#include "tool/net/zip/CUnzipper.h"

namespace {

constexpr DWORD kRunTimeoutMs = 10 * 60 * 1000;
// Pulled once this much of the book is on the pen: the copy is in full flow.
constexpr ULONGLONG kPullAfterBytes = 16ull << 20;

void PumpOnce()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// One run; the seconds from the pull to status 30, or a negative code.
double PullDuringCopy(const std::wstring& dataFile)
{
    ScratchFolder tool;
    ScratchFolder pen;
    auto drive = std::make_unique<RemovableDrive>(FreeDriveLetter(), pen.Path());
    PenSimulatorFile simulator{drive->Letter()};
    BundleFacade facade;
    C_ToolContext context;
    LeanStatusWindow window{&context};
    if (!drive->IsDefined() || !facade.Loaded()) return -2;
    if (!PrepareDownloadContext(context, window.Handle(), facade, tool.Path())) return -3;
    context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, ServedUrl(L"/"));
    C_FileData& record = context.Store().selectionList.AddNew();
    record.SetServerName(L"bench/step");
    record.SetSizeText(L"1");
    record.SetDisplayPath(L"bench/Pull");
    // The data kept from an earlier run is used as it is: only the header is fetched.
    BookFileNames names;
    if (!DeriveBookFileNames(record, context.Certificate().TempFolder(), names)) return -4;
    std::wstring kept = names.localDataFile;
    std::replace(kept.begin(), kept.end(), L'/', L'\\');
    if (!CUnzipper::CreateFolder(kept.substr(0, kept.rfind(L'\\'))) ||
        !::CopyFileW(dataFile.c_str(), kept.c_str(), FALSE))
        return -4;

    double reported = 0;
    window.OnStatus([&reported](int status) {
        if (status == kStatusDeviceGone && reported == 0) reported = Now();
    });
    RequestDownload(context);
    const std::wstring partial = pen / L"VYR\\Pull.via.part";
    const double deadline = Now() + kRunTimeoutMs / 1000.0;
    while (FileSizeOf(partial) < kPullAfterBytes) {
        if (Now() > deadline) return -5;
        PumpOnce();
        ::Sleep(1);
    }
    drive->Remove();
    const double pulled = Now();
    if (!window.WaitForStatus(kStatusDownloadEnded, kRunTimeoutMs) || reported == 0) return -6;
    return reported - pulled;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 1;
    for (int run = 0; run < std::stoi(argv[2]); ++run) {
        const double seconds = PullDuringCopy(argv[1]);
        if (seconds < 0) return static_cast<int>(-seconds);
        Report("pull_to_status_seconds", seconds);
    }
    return 0;
}
