// Zipped books at work level: header and data names that differ in letter
// case still pair, and a data archive whose entry inflates to far more
// than it announces fails the book without filling the disk.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PenDownload.h"
#include "tool/engine/WorkMessages.h"

namespace {

std::wstring FaultZip(const wchar_t* name) { return TestProgramDirectory() + L"fault-zips\\" + name; }

class ArchiveBookFaults : public PenDownload {
protected:
    void ServeArchive(const wchar_t* fixture, const std::wstring& name) { ServeFile(FaultZip(fixture), name); }
};

TEST_F(ArchiveBookFaults, NamesPairIgnoringLetterCaseExtensionsIncluded) {
    ServeArchive(L"case.bhd.zip", L"case.bhd.zip");
    ServeArchive(L"case.bda.zip", L"case.bda.zip");
    Select(Served(L"case.zip"), L"9000", L"英语/Case");
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(BookPartContent("header", "Upper", 700), BookPartContent("data", "UPPER", 4000)),
              ReadFileBytes(OnPen(L"UPPER")));
    EXPECT_EQ(PenBook(BookPartContent("header", "twin", 700), BookPartContent("data", "TWIN", 5000)),
              ReadFileBytes(OnPen(L"TWIN")));
    EXPECT_EQ(2u, FilesBelow(pen.Path()).size());
}

TEST_F(ArchiveBookFaults, DataEntryLargerThanAnnouncedFailsTheBook) {
    ServeArchive(L"case.bhd.zip", L"bomb.bhd.zip");
    ServeArchive(L"oversize.zip", L"bomb.bda.zip");
    Select(Served(L"bomb.zip"), L"9000", L"英语/Bomb");
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"英语/Bomb"}}), window.Events());
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
    const std::string unpacked = ReadFileBytes(Temp(L"Bomb.bda\\big.bda"));
    EXPECT_LE(unpacked.size(), 1000u);
}

}  // namespace
