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
#include "Utf8.h"
#include "tool/engine/EngineDispatch.h"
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

// Zipping a folder puts the pair in a sub-folder: the one sub-folder that
// holds everything counts as the archive's top.
TEST_F(ArchiveBookFaults, PairsInTheOneSubFolderOfAZippedFolderAreTaken) {
    ServeArchive(L"folder.bhd.zip", L"folder.bhd.zip");
    ServeArchive(L"folder.bda.zip", L"folder.bda.zip");
    Select(Served(L"folder.zip"), L"4700", L"英语/Folder");
    Download();
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(BookPartContent("header", "Inside", 700), BookPartContent("data", "Inside", 4000)),
              ReadFileBytes(OnPen(L"Inside")));
    EXPECT_EQ(100.0f, Selected(0).Progress());
}

// Archives that hold no pair put nothing on the pen: the book fails and the
// reason says what they held, never a silent 100 %.
TEST_F(ArchiveBookFaults, ArchivesWithoutAPairFailTheBookAndSayWhatTheyHeld) {
    ServeArchive(L"nopair.bhd.zip", L"nopair.bhd.zip");
    ServeArchive(L"nopair.bda.zip", L"nopair.bda.zip");
    Select(Served(L"nopair.zip"), L"4700", L"英语/NoPair");
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"英语/NoPair"}}), window.Events());
    EXPECT_EQ(std::vector<std::wstring>{L"原因：压缩包中没有成对的 .bhd/.bda 文件（'NoPair.bhd.zip' 中有 2 个文件，其中 1 个 "
                                        L".bhd 文件；'NoPair.bda.zip' 中有 1 个文件，其中 1 个 .bda 文件）"},
              window.EventDetails());
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
    EXPECT_LT(Selected(0).Progress(), 100.0f);
}

// Small archives that would make much of little are refused before anything
// is written, each with its reason: sizes announced beyond the free space of
// the temporary folder (zip64 sizes, entries sharing one stream), names too
// deep or too long, a header larger than a book's header can be.
TEST_F(ArchiveBookFaults, ArchivesThatWouldMakeMuchOfLittleAreRefused) {
    const struct {
        const wchar_t* headerArchive;
        const wchar_t* dataArchive;
        const wchar_t* title;
        const wchar_t* reason;
    } cases[] = {
        {L"case.bhd.zip", L"zip64huge.zip", L"Huge", L"原因：解压文件 'Huge.bda.zip' 失败：解压需要 超过 1 PB，临时文件夹所在的磁盘只剩 "},
        {L"case.bhd.zip", L"shared.zip", L"Shared", L"原因：解压文件 'Shared.bda.zip' 失败：解压需要 1000000 MB，临时文件夹所在的磁盘只剩 "},
        {L"case.bhd.zip", L"deep.zip", L"Deep", L"太长或层级太深（最多 1024 个字符、32 层）"},
        {L"case.bhd.zip", L"long.zip", L"Long", L"太长或层级太深（最多 1024 个字符、32 层）"},
        {L"bighead.bhd.zip", L"bighead.bda.zip", L"BigHead", L"原因：文件头 'Big.bhd' 大于 1024 KB，不是点读书的文件头"},
    };
    ReceivedEvents events;
    for (const auto& c : cases) {
        const std::wstring title = c.title;
        ServeArchive(c.headerArchive, title + L".bhd.zip");
        ServeArchive(c.dataArchive, title + L".bda.zip");
        Select(Served(title + L".zip"), L"9000", L"英语/" + title);
        events.emplace_back(kEventBookIncomplete, L"英语/" + title);
    }
    const ULONGLONG start = ::GetTickCount64();
    Download();
    EXPECT_LT(::GetTickCount64() - start, 60000u) << "the refused archives were unpacked after all";
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(events, window.Events());
    ASSERT_EQ(std::size(cases), window.EventDetails().size());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(std::wstring::npos, window.EventDetails()[i].find(cases[i].reason)) << Utf8(window.EventDetails()[i]);
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
    for (const std::wstring& file : FilesBelow(Temp(L"")))
        EXPECT_EQ(L".zip", file.substr(file.size() < 4 ? 0 : file.size() - 4)) << "only archives may stay: " << Utf8(file);
}

// A plain header answer larger than a header can be is refused on the way in.
TEST_F(ArchiveBookFaults, PlainHeaderLargerThanAHeaderFailsTheBook) {
    Serve(L"bighead.bhd", BookBytes("big header", 2u << 20));
    Serve(L"bighead.bda", BookBytes("data", 3000));
    Select(Served(L"bighead"), L"2100000", L"英语/BigHead");
    Download();
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"英语/BigHead"}}), window.Events());
    ASSERT_EQ(1u, window.EventDetails().size());
    EXPECT_NE(std::wstring::npos, window.EventDetails()[0].find(L"大于 1024 KB，不是点读书的文件头"))
        << Utf8(window.EventDetails()[0]);
    EXPECT_TRUE(Selected(0).HeaderBytes().empty());
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
}

// Cancel while a large entry is unpacked ends the run within a second and
// leaves nothing half unpacked; the data archive, which came whole, stays.
TEST_F(ArchiveBookFaults, CancelStopsTheUnpackingOfALargeEntry) {
    ServeArchive(L"zeros.bhd.zip", L"zeros.bhd.zip");
    ServeArchive(L"zeros.bda.zip", L"zeros.bda.zip");
    Select(Served(L"zeros.zip"), L"310000", L"英语/Zeros");
    window.Clear();
    RequestDownload(context);
    const auto unpacked = [this] { return Temp(L"Zeros.bda\\Zeros.bda"); };
    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    while (FileSizeOf(unpacked()) == 0 && ::GetTickCount64() < deadline) window.PumpFor(5);
    ASSERT_GT(FileSizeOf(unpacked()), 0u) << "the entry was not being unpacked";
    const ULONGLONG asked = ::GetTickCount64();
    context.Certificate().cancel.store(1);
    ASSERT_TRUE(window.WaitForStatus(kStatusDownloadEnded, 1, 30000));
    EXPECT_LT(::GetTickCount64() - asked, 1000u);
    EXPECT_EQ((std::vector<int>{kStatusDownloadStarted, kStatusDownloadCancelled, kStatusDownloadEnded}),
              window.Milestones());
    ASSERT_TRUE(window.WaitUntilWorkThreadIdle(15000));
    EXPECT_FALSE(FileExists(unpacked()));
    EXPECT_TRUE(FileExists(Temp(L"Zeros.bda.zip")));
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
}

}  // namespace
