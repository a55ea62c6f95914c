// The plug-in's small parts, linked straight into the test.
#include <gtest/gtest.h>

#include "Foliofetch/BookDownload.h"
#include "Foliofetch/C_FileToStore.h"
#include "Foliofetch/FailureReport.h"
#include "ScratchFolder.h"

TEST(BookNames, BaseNameIsTheTextBeforeTheLastDot)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* base;
    };
    // Only the last dot counts, so "book.part.bhd" keeps "book.part". A name without a dot gives
    // the same empty base as ".bhd", not the whole name.
    const Case cases[] = {
        {L"a.bhd", L"a"}, {L"book.part.bhd", L"book.part"}, {L"plain", L""}, {L".bhd", L""}, {L"x.", L"x"},
    };
    for (const Case& c : cases) EXPECT_EQ(BookBaseName(c.name), c.base) << c.name;
}

TEST(BookNames, OnlyPlainFileNamesAreSafe)
{
    // The empty base must be accepted, because it is what a listed name without a dot turns into.
    for (const wchar_t* safe : {L"", L"a", L"book part", L"\x8BED\x6587", L"v1.2"})
        EXPECT_TRUE(IsSafeBaseName(safe)) << safe;
    // Refused are path separators, the drive colon, wildcards and other characters Windows forbids
    // in names, a tab, two dots in a row even inside a name, and device names in either case. The
    // last entry is about length: 252 characters plus a four-character extension such as ".bda"
    // make 256, one more than the 255 a Windows file name may have.
    const std::wstring unsafe[] = {L"..", L"..\\up", L"a/b", L"a\\b", L"C:x", L"a*b", L"a?b", L"a\"b", L"a<b",
                                   L"a>b", L"a|b", L"a\tb", L"x..y", L"NUL", L"con", L"COM1", L"LPT9",
                                   std::wstring(252, L'a')};
    for (const std::wstring& name : unsafe) EXPECT_FALSE(IsSafeBaseName(name)) << name;
}

TEST(FailureReport, NamesFailuresOneALineAndAddsDotsAtTheFifth)
{
    FailureReport report;
    report.RecordFailure(L"a.bhd");
    EXPECT_EQ(report.Text(), L"Download book file a.bhd failed.");
    EXPECT_EQ(report.Count(), 1);
    for (const wchar_t* name : {L"b.bhd", L"c.bhd", L"d.bhd"}) report.RecordFailure(name);
    EXPECT_EQ(report.Count(), 4);
    // The dots come with the fifth failure itself, not with a sixth, so they do not prove that
    // more books failed. From then on the text is frozen: f.bhd and g.bhd leave it unchanged.
    report.RecordFailure(L"e.bhd");
    const std::wstring five =
        L"Download book file a.bhd failed.\nDownload book file b.bhd failed.\nDownload book file c.bhd failed.\n"
        L"Download book file d.bhd failed.\nDownload book file e.bhd failed.\n...";
    EXPECT_EQ(report.Text(), five);
    report.RecordFailure(L"f.bhd");
    report.RecordFailure(L"g.bhd");
    EXPECT_EQ(report.Text(), five);
}

TEST(FileToStore, WritesAsBytesArriveAndTruncatesAnOldFile)
{
    ScratchFolder folder;
    std::wstring path = folder / L"book file.xml";
    ASSERT_TRUE(WriteFileBytes(path, std::string(100, 'o')));
    C_FileToStore file;
    ASSERT_TRUE(file.Create(path));
    EXPECT_EQ(FileSizeOf(path), 0u) << "nothing before the bytes arrive";
    ASSERT_TRUE(file.Append("fre", 3));
    ASSERT_TRUE(file.Append("sh", 2));
    ASSERT_TRUE(file.Keep());
    EXPECT_EQ(ReadFileBytes(path), "fresh");
}

TEST(FileToStore, AFileNeverKeptIsRemovedAndOneKeptAsItsNameReplacesTheOldOnlyWhenComplete)
{
    ScratchFolder folder;
    const std::wstring final = folder / L"a.bda";
    ASSERT_TRUE(WriteFileBytes(final, "recorded"));
    {
        C_FileToStore broken;
        ASSERT_TRUE(broken.Create(final + L".tmp"));
        ASSERT_TRUE(broken.Append("par", 3));
    }
    EXPECT_FALSE(FileExists(final + L".tmp"));
    EXPECT_EQ(ReadFileBytes(final), "recorded");
    C_FileToStore complete;
    ASSERT_TRUE(complete.Create(final + L".tmp"));
    ASSERT_TRUE(complete.Append("complete", 8));
    ASSERT_TRUE(complete.KeepAs(final));
    EXPECT_FALSE(FileExists(final + L".tmp"));
    EXPECT_EQ(ReadFileBytes(final), "complete");
}

TEST(FileToStore, RefusesBadPaths)
{
    ScratchFolder folder;
    C_FileToStore file;
    EXPECT_FALSE(file.Create(L""));
    EXPECT_FALSE(file.Create(folder / L"missing\\x.xml"));
    EXPECT_FALSE(file.Append("x", 1));
    EXPECT_FALSE(file.Keep());
}

TEST(BookNames, EachBookKeepsItsDataInAFolderOfItsOwn)
{
    const BookSource source{L"http://host/list", L"P:\\host"};
    const std::wstring upper = BookDataFilePath(source, L"A.bhd");
    const std::wstring lower = BookDataFilePath(source, L"a.bhd");
    EXPECT_EQ(upper.rfind(L"P:\\host\\temp\\A~", 0), 0u) << upper;
    EXPECT_EQ(upper.substr(upper.size() - 6), L"\\A.bda");
    EXPECT_NE(::CompareStringOrdinal(upper.c_str(), -1, lower.c_str(), -1, TRUE), CSTR_EQUAL);
    EXPECT_EQ(BookDataFilePath(source, L"a.bhd"), lower) << "a book keeps its place";
    for (const wchar_t* unsafe : {L"..\\a.bhd", L"sub/a.bhd", L"NUL.bhd", L"a|b.bhd"})
        EXPECT_EQ(BookDataFilePath(source, unsafe), L"") << unsafe;
}
