// Unpacking zip archives made by make_zip_fixtures.py, and by the zip tools
// users have (make_tool_archives.py).
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "tool/net/zip/CUnzipper.h"

namespace {

std::wstring Fixture(const std::wstring& name) { return TestProgramDirectory() + L"zip-fixtures\\" + name; }
std::wstring ToolArchive(const std::wstring& name) { return TestProgramDirectory() + L"tool-archives\\" + name; }
std::string ToolContent(const std::wstring& name) { return ReadFileBytes(ToolArchive(L"content\\" + name)); }

// "第一课" and how its UTF-8 and code page 936 bytes read in the system's ANSI code page.
const std::wstring kLesson = L"\x7b2c\x4e00\x8bfe";
// The first conversion measures and the second fills the string. The byte count is passed instead
// of -1, so no terminator is counted and the length fits the text exactly. What comes out depends
// on the machine: the same bytes give other characters under code page 1252 than under 936.
std::wstring InAnsiCodePage(const std::string& bytes) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

// Sorted so that a comparison with a sorted list does not depend on the order in which the folder
// is walked.
std::vector<std::wstring> SortedFilesBelow(const std::wstring& folder) {
    std::vector<std::wstring> files = FilesBelow(folder);
    std::sort(files.begin(), files.end());
    return files;
}

// Entries are dated 2020-05-17 10:30:44 local time.
void ExpectEntryDate(const std::wstring& path) {
    SCOPED_TRACE(testing::PrintToString(path));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next check.
    ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    FILETIME local{};
    SYSTEMTIME time{};
    // Windows keeps file times in UTC while a zip entry's DOS date is local time without a zone.
    // This call applies the offset in force today, not the one of May 2020, so the hour below
    // agrees in both seasons only if the unzipper converts with that same offset.
    ASSERT_TRUE(::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &time));
    EXPECT_EQ(2020, time.wYear);
    EXPECT_EQ(5, time.wMonth);
    EXPECT_EQ(17, time.wDay);
    EXPECT_EQ(10, time.wHour);
    EXPECT_EQ(30, time.wMinute);
    // DOS times count seconds in steps of two; an even number such as 44 comes back unchanged,
    // where 45 could not.
    EXPECT_EQ(44, time.wSecond);
    // The unzipper has to set the creation time as well, otherwise it would be the moment of
    // unpacking.
    EXPECT_EQ(0, ::CompareFileTime(&data.ftCreationTime, &data.ftLastWriteTime));
}

TEST(Unzipper, OpensAnArchiveWhosePathTheCodePageCannotHold) {
    // Book titles become archive names; a Chinese title must work on any system.
    ScratchFolder scratch;
    const std::wstring archive = scratch / L"\u5355\u5143\u5408\u96c6.bhd.zip";
    ASSERT_TRUE(::CopyFileW(Fixture(L"sub.zip").c_str(), archive.c_str(), FALSE));
    CUnzipper unzipper(archive);
    EXPECT_EQ(4, unzipper.GetFileCount());
    ASSERT_TRUE(unzipper.UnzipTo(scratch / L"out", false));
    EXPECT_EQ("top", ReadFileBytes(scratch / L"out\\top.bhd"));
}

TEST(Unzipper, UnpacksSubFoldersWithTheirDates) {
    ScratchFolder scratch;
    const std::wstring target = scratch / L"out";
    CUnzipper unzipper(Fixture(L"sub.zip"));
    // The count is of entries, not files: the folder entry `sub\` is one of the four.
    EXPECT_EQ(4, unzipper.GetFileCount());
    ASSERT_TRUE(unzipper.UnzipTo(target, false));
    EXPECT_EQ("top", ReadFileBytes(target + L"\\top.bhd"));
    EXPECT_EQ("x", ReadFileBytes(target + L"\\sub\\x.bhd"));
    EXPECT_EQ(ReadFileBytes(Fixture(L"big.bda.expected")), ReadFileBytes(target + L"\\sub\\deeper\\big.bda"));
    ExpectEntryDate(target + L"\\sub\\x.bhd");
    ExpectEntryDate(target + L"\\sub\\deeper\\big.bda");
    // Closing works once; the second call finds nothing open and returns false.
    EXPECT_TRUE(unzipper.Close());
    EXPECT_FALSE(unzipper.Close());
}

TEST(Unzipper, DropsPathsOnRequestAndReplacesExistingFiles) {
    ScratchFolder scratch;
    // The old text is longer than the new one-byte content, so a file overwritten without being
    // cut short would show its old tail.
    ASSERT_TRUE(WriteFileBytes(scratch / L"x.bhd", "old content, longer than the new"));
    ASSERT_TRUE(WriteFileBytes(scratch / L"top.bhd", "old"));
    CUnzipper unzipper(Fixture(L"sub.zip"));
    // With true the folder part of each name is dropped: `sub\deeper\big.bda` is expected as
    // `big.bda` right in the scratch folder, and no `sub` appears.
    ASSERT_TRUE(unzipper.UnzipTo(scratch.Path(), true));
    EXPECT_EQ("x", ReadFileBytes(scratch / L"x.bhd"));
    EXPECT_EQ("top", ReadFileBytes(scratch / L"top.bhd"));
    EXPECT_TRUE(FileExists(scratch / L"big.bda"));
    EXPECT_FALSE(FileExists(scratch / L"sub"));
    ExpectEntryDate(scratch / L"x.bhd");
}

TEST(Unzipper, ReportsEntryInformation) {
    CUnzipper unzipper(Fixture(L"sub.zip"));
    UnzipFileInfo info;
    // The archive has a current entry that GotoFirstFile and GotoNextFile move and GetFileInfo
    // describes, so the order of these calls decides which entry is checked.
    ASSERT_TRUE(unzipper.GotoFirstFile());
    ASSERT_TRUE(unzipper.GetFileInfo(info));
    EXPECT_EQ(L"top.bhd", info.name);
    EXPECT_FALSE(info.folder);
    EXPECT_EQ(3u, info.uncompressedSize);
    // Method 8 is deflate; 0 would be an entry stored without compression.
    EXPECT_EQ(8u, info.compressionMethod);
    ASSERT_TRUE(unzipper.GotoNextFile());
    ASSERT_TRUE(unzipper.GetFileInfo(info));
    // Zip names separate folders with a slash; here they arrive with backslashes, and a folder
    // entry keeps its trailing one.
    EXPECT_EQ(L"sub\\", info.name);
    EXPECT_TRUE(info.folder);
    // Two steps in a row pass over the third entry to reach the fourth and last.
    ASSERT_TRUE(unzipper.GotoNextFile());
    ASSERT_TRUE(unzipper.GotoNextFile());
    ASSERT_TRUE(unzipper.GetFileInfo(info));
    EXPECT_EQ(L"sub\\deeper\\big.bda", info.name);
    EXPECT_EQ(100000u, info.uncompressedSize);
    // The date fills the high word: years since 1980 from bit 9, the month from bit 5, then the
    // day, so 40, 5 and 17 give 0x50B1. The time fills the low word: hours from bit 11, minutes
    // from bit 5, then half the seconds, so 10, 30 and 22 give 0x53D6.
    EXPECT_EQ((((2020u - 1980u) << 9 | 5u << 5 | 17u) << 16) | (10u << 11 | 30u << 5 | 22u), info.dosDate);
    EXPECT_FALSE(unzipper.GotoNextFile());
}

TEST(Unzipper, UnpacksIntoTheArchivesOwnFolderWithoutAFolder) {
    ScratchFolder scratch;
    ASSERT_TRUE(::CopyFileW(Fixture(L"sub.zip").c_str(), (scratch / L"book.bhd.zip").c_str(), FALSE));
    CUnzipper unzipper(scratch / L"book.bhd.zip");
    // The default folder is the archive's path without its last extension: `book.bhd.zip` unpacks
    // into `book.bhd`.
    EXPECT_EQ(scratch / L"book.bhd", unzipper.DefaultFolder());
    ASSERT_TRUE(unzipper.GotoFirstFile());
    // UnzipFile writes the current entry, hence the GotoFirstFile before it; an empty folder name
    // stands for the default folder.
    ASSERT_TRUE(unzipper.UnzipFile(L"", false));
    EXPECT_EQ("top", ReadFileBytes(scratch / L"book.bhd\\top.bhd"));
    // UnzipTo needs a folder of its own.
    EXPECT_FALSE(unzipper.UnzipTo(L"", false));
}

TEST(Unzipper, FailsForArchivesWithoutFilesToWrite) {
    // An archive that holds just a folder entry counts as unpacked although no file results; one
    // with no entries at all counts as a failure.
    struct Case {
        const wchar_t* archive;
        bool unpacked;
    } cases[] = {
        {L"folder-only.zip", true},
        {L"empty.zip", false},
        {L"truncated.zip", false},
        {L"damaged.zip", false},
        {L"missing.zip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
        ScratchFolder scratch;
        CUnzipper unzipper(Fixture(c.archive));
        EXPECT_EQ(c.unpacked, unzipper.UnzipTo(scratch / L"out", false));
        // A folder entry alone writes nothing.
        EXPECT_FALSE(FileExists(scratch / L"out\\onlyfolder"));
    }
    // An archive that could not be opened still gives an object whose methods can be called: they
    // answer 0 or false, Close included.
    CUnzipper missing(Fixture(L"missing.zip"));
    UnzipFileInfo info;
    EXPECT_EQ(0, missing.GetFileCount());
    EXPECT_FALSE(missing.GotoFirstFile());
    EXPECT_FALSE(missing.GetFileInfo(info));
    EXPECT_FALSE(missing.UnzipFile(L"C:\\", false));
    EXPECT_FALSE(missing.Close());
}

TEST(Unzipper, RefusesEntriesThatWouldLeaveTheFolder) {
    struct Case {
        const wchar_t* archive;
        const wchar_t* outside;  // relative to the scratch folder
    } cases[] = {
        {L"dotdot.zip", L"escape.bhd"},
        {L"absolute.zip", L"absolute.bhd"},
        {L"drive.zip", L"drive.bhd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
        ScratchFolder scratch;
        // The target lies two levels down so that a name climbing one or two folders up still ends
        // inside the scratch folder, where the checks below can find it and the cleanup removes
        // it.
        const std::wstring target = scratch / L"a\\b";
        CUnzipper unzipper(Fixture(c.archive));
        EXPECT_FALSE(unzipper.UnzipTo(target, false));
        EXPECT_FALSE(FileExists(scratch / c.outside));
        EXPECT_FALSE(FileExists(scratch / (std::wstring(L"a\\") + c.outside)));
        // A rooted name or one with a drive letter would land at the root of the drive instead.
        EXPECT_FALSE(FileExists(L"C:\\" + std::wstring(c.outside)));
        // A refusal ends the whole run; the unzipper does not skip the entry and carry on with
        // later ones.
        EXPECT_FALSE(FileExists(target + L"\\after.bhd"));
    }
    ScratchFolder scratch;
    CUnzipper unzipper(Fixture(L"dotdot.zip"));
    EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
    // Entries before the refused one stay.
    EXPECT_EQ("g", ReadFileBytes(scratch / L"good.bhd"));
}

TEST(Unzipper, KeepsNamesInTheSystemCodePage) {
    // In the table the literals are split after `\x00fc` and `\x00dc` because the letters that
    // follow, c and b, are hex digits and would be read as part of the escape.
    struct Case {
        UINT codePage;
        const wchar_t* archive;
        const wchar_t* name;
        const char* content;
    } cases[] = {
        {936, L"name-936.zip", L"\x8bfe\x672c\\\x8bed\x6587.bhd", "cn"},
        {1252, L"name-1252.zip", L"B\x00fc" L"cher\\\x00dc" L"bung.bhd", "de"},
    };
    bool tested = false;
    for (const Case& c : cases) {
        // The names in these archives are expected to read correctly under one code page each, so
        // at most one case runs on a given system. With none the test is reported as skipped, not
        // as passed.
        if (c.codePage != ::GetACP()) continue;
        tested = true;
        ScratchFolder scratch;
        CUnzipper unzipper(Fixture(c.archive));
        UnzipFileInfo info;
        ASSERT_TRUE(unzipper.GotoFirstFile());
        ASSERT_TRUE(unzipper.GetFileInfo(info));
        EXPECT_EQ(c.name, info.name);
        ASSERT_TRUE(unzipper.UnzipTo(scratch.Path(), false));
        EXPECT_EQ(c.content, ReadFileBytes(scratch / c.name));
    }
    if (!tested) GTEST_SKIP() << "no archive for code page " << ::GetACP();
}

TEST(Unzipper, ReadsWhatEveryCommonZipToolWrites) {
    // Bit 11 of an entry's flags marks its name as UTF-8. Bit 3 says that checksum and sizes
    // follow the data, so a reader cannot count on finding them in the header before it.
    constexpr uint32_t kUtf8 = 0x0800, kDescriptor = 0x0008;
    struct Entry {
        std::wstring name;  // as written below the folder
        const wchar_t* content;
    };
    // The names expected here cover several sources. `unipath.bda.zip` must give the Chinese name
    // although its UTF-8 flag is clear, so the flag cannot be the sole sign of a Unicode name.
    struct Case {
        const wchar_t* archive;
        uint32_t method;  // of the first entry, and its flags of kUtf8 | kDescriptor: what the case is about
        uint32_t flags;
        std::vector<Entry> entries;
    } cases[] = {
        {L"infozip.bda.zip", 8, kUtf8, {{kLesson + L".bda", L"data.bin"}}},
        {L"infozip.bhd.zip", 8, kUtf8, {{kLesson + L".bhd", L"header.bin"}}},
        {L"infozip-plain.zip", 8, 0, {{L"Lesson.bda", L"data.bin"}, {L"sub\\small.bin", L"small.bin"}}},
        {L"infozip-stored.zip", 0, 0, {{L"Lesson.bda", L"data.bin"}}},
        {L"7z.bda.zip", 8, kUtf8, {{kLesson + L".bda", L"data.bin"}}},
        {L"7z.bhd.zip", 8, kUtf8, {{kLesson + L".bhd", L"header.bin"}}},
        {L"bsdtar.bda.zip", 8, kUtf8 | kDescriptor, {{kLesson + L".bda", L"data.bin"}}},
        {L"bsdtar-stored.zip", 0, kUtf8 | kDescriptor, {{kLesson + L".bda", L"data.bin"}}},
        {L"python.bda.zip", 8, kUtf8, {{kLesson + L".bda", L"data.bin"}}},
        {L"zip64.bda.zip", 8, kUtf8, {{kLesson + L".bda", L"data.bin"}}},
        {L"zip64.bhd.zip", 8, kUtf8, {{kLesson + L".bhd", L"header.bin"}}},
        {L"unipath.bda.zip", 8, 0, {{kLesson + L".bda", L"data.bin"}}},
        {L"unipath-stale.zip", 8, 0, {{L"renamed.bda", L"small.bin"}}},
        // Names without the flag or the field are read as a Windows system of
        // that code page reads them: right only where it is 936.
        {L"bsdtar-gbk.zip", 8, kDescriptor, {{InAnsiCodePage("\xb5\xda\xd2\xbb\xbf\xce.bda"), L"small.bin"}}},
        {L"infozip-raw.zip", 0, 0,
         {{InAnsiCodePage("\xe7\xac\xac\xe4\xb8\x80\xe8\xaf\xbe.bda"), L"small.bin"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
        ScratchFolder scratch;
        CUnzipper unzipper(ToolArchive(c.archive));
        UnzipFileInfo info;
        ASSERT_TRUE(unzipper.GotoFirstFile());
        ASSERT_TRUE(unzipper.GetFileInfo(info));
        // Just the first entry's name, method and flags are compared, so each row must list first
        // the entry that comes first in the archive.
        EXPECT_EQ(c.entries.front().name, info.name);
        EXPECT_EQ(c.method, info.compressionMethod);
        // The mask leaves out the other flag bits, such as those for the deflate level, in which
        // the tools may differ.
        EXPECT_EQ(c.flags, info.flag & (kUtf8 | kDescriptor));
        ASSERT_TRUE(unzipper.UnzipTo(scratch.Path(), false));
        EXPECT_EQ(UnzipFault::None, unzipper.LastFailure().fault);
        std::vector<std::wstring> expected;
        for (const Entry& entry : c.entries) {
            SCOPED_TRACE(testing::PrintToString(entry.name));
            const std::string written = ReadFileBytes(scratch / entry.name);
            // The size is compared by itself and the bytes through EXPECT_TRUE, so a mismatch
            // reports two numbers instead of printing two binary files.
            EXPECT_EQ(ToolContent(entry.content).size(), written.size());
            EXPECT_TRUE(ToolContent(entry.content) == written);
            expected.push_back(entry.name);
        }
        std::sort(expected.begin(), expected.end());
        // Comparing the whole list also catches a file that should not be there, such as a
        // temporary one left behind.
        EXPECT_EQ(expected, SortedFilesBelow(scratch.Path()));
    }
    // Where the code page is 936, this proves the expected name of the `bsdtar-gbk.zip` row to be
    // the real title. Elsewhere that row shows merely that unzipper and helper misread the bytes
    // alike.
    if (::GetACP() == 936) {
        EXPECT_EQ(kLesson + L".bda", InAnsiCodePage("\xb5\xda\xd2\xbb\xbf\xce.bda"));
    }
}

TEST(Unzipper, RefusesWhatItCannotReadAndLeavesNoHalfFile) {
    // The method is reported for an unsupported one alone: 9 is Deflate64, 12 bzip2 and 14 LZMA.
    // An encrypted entry reports 0 whatever it was compressed with.
    struct Case {
        const wchar_t* archive;
        UnzipFault fault;
        uint32_t method;
    } cases[] = {
        {L"infozip-zipcrypto.zip", UnzipFault::Encrypted, 0},
        {L"7z-aes.zip", UnzipFault::Encrypted, 0},
        {L"7z-deflate64.zip", UnzipFault::UnsupportedMethod, 9},
        {L"7z-bzip2.zip", UnzipFault::UnsupportedMethod, 12},
        {L"infozip-bzip2.zip", UnzipFault::UnsupportedMethod, 12},
        {L"7z-lzma.zip", UnzipFault::UnsupportedMethod, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
        ScratchFolder scratch;
        CUnzipper unzipper(ToolArchive(c.archive));
        EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
        const UnzipFailure& failure = unzipper.LastFailure();
        EXPECT_EQ(c.fault, failure.fault);
        EXPECT_EQ(c.method, failure.method);
        // The stored entry may come first and is written whole; the refused one not at all.
        EXPECT_FALSE(FileExists(scratch / failure.entry));
        // No file at all is fine too, since the refused entry may come before the stored one and
        // ends the run.
        for (const std::wstring& file : FilesBelow(scratch.Path())) {
            EXPECT_EQ(L"good.bin", file);
            EXPECT_EQ(ToolContent(L"small.bin"), ReadFileBytes(scratch / file));
        }
    }
}

TEST(Unzipper, SaysWhyAnArchiveFailed) {
    // A missing archive and one without entries have no fault of their own; both are reported as
    // Damaged, like one that is cut short.
    struct Case {
        const wchar_t* archive;
        UnzipFault fault;
    } cases[] = {
        {L"missing.zip", UnzipFault::Damaged},
        {L"truncated.zip", UnzipFault::Damaged},
        {L"damaged.zip", UnzipFault::Damaged},
        {L"empty.zip", UnzipFault::Damaged},
        {L"dotdot.zip", UnzipFault::UnsafeName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
        ScratchFolder scratch;
        CUnzipper unzipper(Fixture(c.archive));
        EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
        EXPECT_EQ(c.fault, unzipper.LastFailure().fault);
    }
    // The damaged entry is not left half written.
    ScratchFolder scratch;
    CUnzipper unzipper(Fixture(L"damaged.zip"));
    EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
    // The failure names the entry with its folders, in the form GetFileInfo gives, and an entry
    // unpacked before it stays on disk.
    EXPECT_EQ(L"sub\\deeper\\big.bda", unzipper.LastFailure().entry);
    EXPECT_FALSE(FileExists(scratch / L"sub\\deeper\\big.bda"));
    EXPECT_EQ("x", ReadFileBytes(scratch / L"sub\\x.bhd"));
}

}  // namespace

namespace {

// Names Windows would take for a device, a stream or another name are
// refused in every archive, the update package's too; the good entry before
// stays.
TEST(Unzipper, RefusesNamesWindowsTakesForSomethingElse) {
    // Windows takes `CON.txt` for the console despite its extension, and drops a trailing dot or
    // blank, so `name.` would be written as `name`. The folder parts of a name are held to the
    // same rules as the last part, as `LPT1` and `folder ` show. A colon counts as UnsafeName
    // instead. A null entry means the reported name is not compared.
    const struct {
        const wchar_t* archive;
        UnzipFault fault;
        const wchar_t* entry;
    } cases[] = {
        {L"device.zip", UnzipFault::ForbiddenName, L"CON.txt"},
        {L"device-folder.zip", UnzipFault::ForbiddenName, L"sub\\LPT1\\x.txt"},
        {L"trailing-dot.zip", UnzipFault::ForbiddenName, L"name."},
        {L"trailing-blank.zip", UnzipFault::ForbiddenName, L"folder \\x.txt"},
        {L"stream.zip", UnzipFault::UnsafeName, L"x.txt:stream"},
        {L"deep-names.zip", UnzipFault::NameTooLong, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
        ScratchFolder scratch;
        CUnzipper unzipper(Fixture(c.archive));
        EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
        EXPECT_EQ(c.fault, unzipper.LastFailure().fault);
        if (c.entry != nullptr) {
            EXPECT_EQ(c.entry, unzipper.LastFailure().entry);
        }
        // The list must match exactly: the good entry is there, and nothing was written under a
        // changed name.
        EXPECT_EQ(std::vector<std::wstring>{L"good.txt"}, SortedFilesBelow(scratch.Path()));
    }
}

// Asked to stop, the unzipper stops between entries and inside one, and the
// entry it was writing goes.
TEST(Unzipper, StopsWhenAskedAndLeavesNoHalfEntry) {
    // The number is the question at which the answer turns to yes: 1 stops at the very first, 4
    // lets three pass. Later stops therefore fall further into the run.
    for (int stopAt : {1, 2, 4}) {
        SCOPED_TRACE(stopAt);
        ScratchFolder scratch;
        CUnzipper unzipper(Fixture(L"sub.zip"));
        int asked = 0;
        // The count keeps growing, so once the answer is yes it stays yes however often UnzipTo
        // asks again.
        unzipper.SetStopCheck([&] { return ++asked >= stopAt; });
        EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
        EXPECT_EQ(UnzipFault::Stopped, unzipper.LastFailure().fault);
        // Entries finished before the stop may stay. Only the archive's last and large entry,
        // 100000 bytes, must be absent after each of the three stops.
        for (const std::wstring& file : FilesBelow(scratch.Path()))
            EXPECT_NE(L"sub\\deeper\\big.bda", file) << "half an entry stayed";
    }
}

// Entries that together announce more than the folder's disk holds are
// refused before anything is written.
TEST(Unzipper, RefusesArchivesLargerThanTheFreeSpace) {
    const std::wstring faultZips = TestProgramDirectory() + L"fault-zips\\";
    for (const wchar_t* archive : {L"zip64huge.zip", L"shared.zip"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(archive)));
        ScratchFolder scratch;
        CUnzipper unzipper(faultZips + archive);
        uint64_t announced = 0;
        ASSERT_TRUE(unzipper.AnnouncedSize(announced));
        // 1000000 shifted by 20 is a million MiB, about 1.05 TB. The test needs a disk with less
        // free space than the archive announces, or the refusal would not come.
        EXPECT_GE(announced, uint64_t{1000000} << 20);
        EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
        EXPECT_EQ(UnzipFault::NoRoom, unzipper.LastFailure().fault);
        // The failure carries both numbers, the bytes needed and those available, and the first
        // must equal the sum AnnouncedSize gave.
        EXPECT_EQ(announced, unzipper.LastFailure().needed);
        EXPECT_LT(unzipper.LastFailure().available, announced);
        EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(scratch.Path()));
    }
}

// Folders are made one after the other from the deepest that is there.
TEST(Unzipper, MakesMissingFoldersAndNoneBelowAFile) {
    ScratchFolder scratch;
    // The name is appended without a separator, so Path() has to end with a backslash. With `a`
    // and twenty times `b` there are 21 folders to make in one call.
    std::wstring deep = scratch.Path() + L"a";
    for (int i = 0; i < 20; ++i) deep += L"\\b";
    EXPECT_TRUE(CUnzipper::CreateFolder(deep));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, ::GetFileAttributesW(deep.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // A folder that is already there counts as success, so callers need not check first.
    EXPECT_TRUE(CUnzipper::CreateFolder(deep));
    ASSERT_TRUE(WriteFileBytes(scratch / L"file", "f"));
    // A file in the place of a parent folder makes the call fail, as does an empty path.
    EXPECT_FALSE(CUnzipper::CreateFolder(scratch / L"file\\below"));
    EXPECT_FALSE(CUnzipper::CreateFolder(L""));
}

}  // namespace
