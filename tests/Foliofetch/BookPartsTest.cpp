// The plug-in's small parts, linked straight into the test.
#include <gtest/gtest.h>

#include <cstring>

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

TEST(FileToStore, WritesThroughTheViewAndTruncatesAnOldFile)
{
    ScratchFolder folder;
    std::wstring path = folder / L"book file.xml";
    // The old file is 100 bytes long and the new content 5, so a file that was opened without
    // being cut would still end in 95 old bytes.
    ASSERT_TRUE(WriteFileBytes(path, std::string(100, 'o')));
    {
        C_FileToStore file;
        auto* view = static_cast<char*>(file.CreateMappedFile(path.c_str(), 5));
        ASSERT_NE(view, nullptr);
        std::memcpy(view, "fresh", 5);
        file.CloseMappedFile();
        // Closing a second time must do no harm. The block then ends the object's life before the
        // file is read back.
        file.CloseMappedFile();
    }
    EXPECT_EQ(ReadFileBytes(path), "fresh");
}

TEST(FileToStore, RefusesBadPathsAndEmptySizes)
{
    ScratchFolder folder;
    C_FileToStore file;
    EXPECT_EQ(file.CreateMappedFile(nullptr, 5), nullptr);
    EXPECT_EQ(file.CreateMappedFile(L"", 5), nullptr);
    // A folder missing from the path is not created; the call just returns null.
    EXPECT_EQ(file.CreateMappedFile((folder / L"missing\\x.xml").c_str(), 5), nullptr);
    // An empty file cannot be mapped; nothing stays open, so the file can go.
    EXPECT_EQ(file.CreateMappedFile((folder / L"empty.xml").c_str(), 0), nullptr);
    // The delete also shows that the file itself had been created before its empty size was
    // refused.
    EXPECT_TRUE(::DeleteFileW((folder / L"empty.xml").c_str()));
}
