// Unpacking zip archives made by make_zip_fixtures.py.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"
#include "tool/net/CUnzipper.h"

namespace {

std::wstring Fixture(const std::wstring& name) { return TestProgramDirectory() + L"zip-fixtures\\" + name; }

// Entries are dated 2020-05-17 10:30:44 local time.
void ExpectEntryDate(const std::wstring& path) {
    SCOPED_TRACE(testing::PrintToString(path));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    FILETIME local{};
    SYSTEMTIME time{};
    ASSERT_TRUE(::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &time));
    EXPECT_EQ(2020, time.wYear);
    EXPECT_EQ(5, time.wMonth);
    EXPECT_EQ(17, time.wDay);
    EXPECT_EQ(10, time.wHour);
    EXPECT_EQ(30, time.wMinute);
    EXPECT_EQ(44, time.wSecond);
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
    EXPECT_EQ(4, unzipper.GetFileCount());
    ASSERT_TRUE(unzipper.UnzipTo(target, false));
    EXPECT_EQ("top", ReadFileBytes(target + L"\\top.bhd"));
    EXPECT_EQ("x", ReadFileBytes(target + L"\\sub\\x.bhd"));
    EXPECT_EQ(ReadFileBytes(Fixture(L"big.bda.expected")), ReadFileBytes(target + L"\\sub\\deeper\\big.bda"));
    ExpectEntryDate(target + L"\\sub\\x.bhd");
    ExpectEntryDate(target + L"\\sub\\deeper\\big.bda");
    EXPECT_TRUE(unzipper.Close());
    EXPECT_FALSE(unzipper.Close());
}

TEST(Unzipper, DropsPathsOnRequestAndReplacesExistingFiles) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteFileBytes(scratch / L"x.bhd", "old content, longer than the new"));
    ASSERT_TRUE(WriteFileBytes(scratch / L"top.bhd", "old"));
    CUnzipper unzipper(Fixture(L"sub.zip"));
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
    ASSERT_TRUE(unzipper.GotoFirstFile());
    ASSERT_TRUE(unzipper.GetFileInfo(info));
    EXPECT_EQ(L"top.bhd", info.name);
    EXPECT_FALSE(info.folder);
    EXPECT_EQ(3u, info.uncompressedSize);
    EXPECT_EQ(8u, info.compressionMethod);
    ASSERT_TRUE(unzipper.GotoNextFile());
    ASSERT_TRUE(unzipper.GetFileInfo(info));
    EXPECT_EQ(L"sub\\", info.name);
    EXPECT_TRUE(info.folder);
    ASSERT_TRUE(unzipper.GotoNextFile());
    ASSERT_TRUE(unzipper.GotoNextFile());
    ASSERT_TRUE(unzipper.GetFileInfo(info));
    EXPECT_EQ(L"sub\\deeper\\big.bda", info.name);
    EXPECT_EQ(100000u, info.uncompressedSize);
    EXPECT_EQ((((2020u - 1980u) << 9 | 5u << 5 | 17u) << 16) | (10u << 11 | 30u << 5 | 22u), info.dosDate);
    EXPECT_FALSE(unzipper.GotoNextFile());
}

TEST(Unzipper, UnpacksIntoTheArchivesOwnFolderWithoutAFolder) {
    ScratchFolder scratch;
    ASSERT_TRUE(::CopyFileW(Fixture(L"sub.zip").c_str(), (scratch / L"book.bhd.zip").c_str(), FALSE));
    CUnzipper unzipper(scratch / L"book.bhd.zip");
    EXPECT_EQ(scratch / L"book.bhd", unzipper.DefaultFolder());
    ASSERT_TRUE(unzipper.GotoFirstFile());
    ASSERT_TRUE(unzipper.UnzipFile(L"", false));
    EXPECT_EQ("top", ReadFileBytes(scratch / L"book.bhd\\top.bhd"));
    // UnzipTo needs a folder of its own.
    EXPECT_FALSE(unzipper.UnzipTo(L"", false));
}

TEST(Unzipper, FailsForArchivesWithoutFilesToWrite) {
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
        const std::wstring target = scratch / L"a\\b";
        CUnzipper unzipper(Fixture(c.archive));
        EXPECT_FALSE(unzipper.UnzipTo(target, false));
        EXPECT_FALSE(FileExists(scratch / c.outside));
        EXPECT_FALSE(FileExists(scratch / (std::wstring(L"a\\") + c.outside)));
        EXPECT_FALSE(FileExists(L"C:\\" + std::wstring(c.outside)));
        EXPECT_FALSE(FileExists(target + L"\\after.bhd"));
    }
    ScratchFolder scratch;
    CUnzipper unzipper(Fixture(L"dotdot.zip"));
    EXPECT_FALSE(unzipper.UnzipTo(scratch.Path(), false));
    // Entries before the refused one stay.
    EXPECT_EQ("g", ReadFileBytes(scratch / L"good.bhd"));
}

TEST(Unzipper, KeepsNamesInTheSystemCodePage) {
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

}  // namespace
