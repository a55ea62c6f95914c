// What the write onto the pen costs, step by step: the tool's write step
// (4096-byte chunks with the pen's presence test after each), the same
// chunks without the test, and CopyFileW, all onto one folder-backed
// removable drive.
//   CopyStepBench <data file>
#include <windows.h>

#include <string>
#include <vector>

#include "BenchReport.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "tool/device/BookFileWriter.h"

namespace {

int Run(const std::wstring& dataFile)
{
    ScratchFolder pen;
    RemovableDrive drive{FreeDriveLetter(), pen.Path()};
    if (!drive.IsDefined()) return 2;
    const std::wstring root = drive.Root();
    const std::wstring book = root + L"VYR\\Book.via";
    const std::vector<unsigned char> header(kBookHeaderSize, 'h');

    // The presence test as the device record makes it: the drive type of the pen's root.
    long long tests = 0;
    double start = Now();
    if (WriteBookFile(header, dataFile, book, [&] {
            ++tests;
            return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE;
        }) != BookWriteResult::Written)
        return 3;
    const double withTest = Now() - start;

    start = Now();
    if (WriteBookFile(header, dataFile, book, [] { return true; }) != BookWriteResult::Written) return 4;
    const double withoutTest = Now() - start;

    start = Now();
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
