// What the write onto the pen costs, step by step: the tool's write step
// with its timed presence test at chunk sizes from 4 KiB to 1 MiB, the same
// 4 KiB chunks with the test after each (the former rhythm) and without
// any test, and CopyFileW, all onto one folder-backed removable drive.
//   CopyStepBench <data file>
#include <windows.h>

#include <string>
#include <vector>

#include "BenchReport.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "tool/device/BookFileWriter.h"

namespace {

// The presence test as the device record makes it: the drive type of the pen's root.
bool PenThere(const std::wstring& root) { return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE; }

// Seconds for one write, or a negative value when it failed.
double TimedWrite(const std::vector<unsigned char>& header, const std::wstring& dataFile, const std::wstring& book,
                  PenPresenceCheck& presence, DWORD chunkSize)
{
    BookCopyBuffer buffer(chunkSize);
    const double start = Now();
    if (WriteBookFile(header, dataFile, book, presence, buffer) != BookWriteResult::Written) return -1;
    return Now() - start;
}

int Run(const std::wstring& dataFile)
{
    ScratchFolder pen;
    RemovableDrive drive{FreeDriveLetter(), pen.Path()};
    if (!drive.IsDefined()) return 2;
    const std::wstring root = drive.Root();
    const std::wstring book = root + L"VYR\\Book.via";
    const std::vector<unsigned char> header(kBookHeaderSize, 'h');

    for (DWORD kib : {4u, 64u, 256u, 512u, 1024u}) {
        long long tests = 0;
        PenPresenceCheck presence([&] {
            ++tests;
            return PenThere(root);
        });
        const double seconds = TimedWrite(header, dataFile, book, presence, kib << 10);
        if (seconds < 0) return 3;
        Report(("timed_test_" + std::to_string(kib) + "k_seconds").c_str(), seconds);
        Report(("timed_test_" + std::to_string(kib) + "k_tests").c_str(), static_cast<double>(tests));
    }

    // Every 4 KiB chunk tested: a clock that always says an interval has passed.
    long long tests = 0;
    ULONGLONG ticks = 0;
    PenPresenceCheck everyChunk(
        [&] {
            ++tests;
            return PenThere(root);
        },
        [&ticks] { return ticks += PenPresenceCheck::kIntervalMs; });
    const double withTest = TimedWrite(header, dataFile, book, everyChunk, 4096);
    PenPresenceCheck never([] { return true; }, [] { return ULONGLONG{0}; });
    const double withoutTest = TimedWrite(header, dataFile, book, never, 4096);
    if (withTest < 0 || withoutTest < 0) return 4;

    const double start = Now();
    if (!::CopyFileW(dataFile.c_str(), book.c_str(), FALSE)) return 5;
    const double copyFile = Now() - start;

    Report("with_presence_test_seconds", withTest);
    Report("without_presence_test_seconds", withoutTest);
    Report("copyfile_seconds", copyFile);
    Report("presence_tests", static_cast<double>(tests));
    Report("presence_test_microseconds", tests > 0 ? (withTest - withoutTest) / tests * 1e6 : 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 1;
    return Run(argv[1]);
}
