// Zipped books at work level: header and data names that differ in letter
// case still pair; a data archive whose entry inflates to far more than it
// announces fails the book without filling the disk; archives the tool
// cannot read (encrypted, other compression methods) fail their book with
// the reason, leave nothing half unpacked and are fetched anew next time.
#include <windows.h>
#include <gtest/gtest.h>

#include <iterator>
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
    EXPECT_EQ(std::vector<std::wstring>{L"原因：解压文件 'Bomb.bda.zip' 失败：压缩包中的文件 'big.bda' 已损坏"},
              window.EventDetails());
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
    const std::string unpacked = ReadFileBytes(Temp(L"Bomb.bda\\big.bda"));
    EXPECT_LE(unpacked.size(), 1000u);
    EXPECT_FALSE(FileExists(Temp(L"Bomb.bda\\big.bda")));
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(Temp(L"")));
}

TEST_F(ArchiveBookFaults, ArchivesTheToolCannotReadFailTheirBookAndSayWhy) {
    const struct {
        const wchar_t* archive;
        const wchar_t* title;
        const wchar_t* reason;
    } cases[] = {
        {L"infozip-zipcrypto.zip", L"ZipCrypto", L"压缩包中的文件 'good.bin' 已加密"},
        {L"7z-aes.zip", L"Aes", L"压缩包中的文件 'Lesson.bda' 已加密"},
        {L"7z-deflate64.zip", L"Deflate64", L"压缩包中的文件 'Lesson.bda' 使用了不支持的压缩方式 9 (Deflate64)"},
        {L"7z-bzip2.zip", L"SevenZipBzip2", L"压缩包中的文件 'Lesson.bda' 使用了不支持的压缩方式 12 (BZip2)"},
        // Its first entry is readable: it is unpacked, then removed again.
        {L"infozip-bzip2.zip", L"InfoZipBzip2", L"压缩包中的文件 'Lesson.bda' 使用了不支持的压缩方式 12 (BZip2)"},
        {L"7z-lzma.zip", L"Lzma", L"压缩包中的文件 'Lesson.bda' 使用了不支持的压缩方式 14 (LZMA)"},
    };
    const std::string header = ToolArchiveContent(L"header.bin");
    const std::string data = ToolArchiveContent(L"data.bin");
    const std::wstring size = std::to_wstring(header.size() + data.size());
    ReceivedEvents events;
    std::vector<std::wstring> details;
    for (const auto& c : cases) {
        const std::wstring title = c.title;
        ServeFile(ToolArchive(L"python.bhd.zip"), title + L".bhd.zip");
        ServeFile(ToolArchive(c.archive), title + L".bda.zip");
        Select(Served(title + L".zip"), size, L"英语/" + title);
        events.emplace_back(kEventBookIncomplete, L"英语/" + title);
        details.push_back(L"原因：解压文件 '" + title + L".bda.zip' 失败：" + c.reason);
    }
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(events, window.Events());
    EXPECT_EQ(details, window.EventDetails());
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
    // No file unpacked from either archive of a failed book stays, and an
    // archive that cannot be read is not kept to be used again.
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(Temp(L"")));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_LT(Selected(i).Progress(), 100.0f) << i;

    // Once the server holds a readable archive, the next run fetches it.
    ServeFile(ToolArchive(L"python.bda.zip"), L"Deflate64.bda.zip");
    Download();
    EXPECT_EQ(std::size(cases) - 1, window.Events().size());
    EXPECT_TRUE(PenBook(header, data) == ReadFileBytes(OnPen(L"第一课"))) << "the book's bytes differ";
}

}  // namespace
