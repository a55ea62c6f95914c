/*
 * Checks one download record on its own, then the list that owns such records. The record cases
 * set fields and read back what is derived from them, such as a size from text. The list cases
 * compare addresses, so they rely on a record staying in place while others are added or removed.
 * The last case reads the list while a second thread appends to it, with no lock on the test's
 * side.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tool/device/C_FileDataMgr.h"

namespace {

TEST(FileData, StartsEmptyAndResetKeepsTheTexts)
{
    C_FileData record;
    EXPECT_TRUE(record.DisplayPath().empty());
    EXPECT_EQ(record.Size(), 0);
    EXPECT_FALSE(record.HeaderDone());
    EXPECT_EQ(record.Progress(), 0.0f);

    record.SetDisplayPath(L"语文/一年级");
    record.SetServerName(L"books/a1.zip");
    record.AppendHeaderBytes("abc", 3);
    record.SetHeaderDone(true);
    record.SetDataDone(true);
    record.SetBytesReceived(99);
    record.SetProgress(50.0f);
    // Reset drops the transfer state but not the two texts, so a record can start over without
    // being named again.
    record.Reset();
    EXPECT_EQ(record.DisplayPath(), L"语文/一年级");
    EXPECT_EQ(record.ServerName(), L"books/a1.zip");
    EXPECT_TRUE(record.HeaderBytes().empty());
    EXPECT_FALSE(record.HeaderDone());
    EXPECT_FALSE(record.DataDone());
    EXPECT_EQ(record.BytesReceived(), 0);
    EXPECT_EQ(record.Progress(), 0.0f);
}

TEST(FileData, SizeReadsLeadingDigitsLikeTheRuntime)
{
    // Leading blanks are skipped and reading stops at the first non-digit, so "  42kb" gives 42
    // and "abc" gives 0. The value 5000000100 does not fit in 32 bits.
    const struct {
        const wchar_t* text;
        long long size;
    } cases[] = {{L"123456", 123456}, {L"  42kb", 42}, {L"abc", 0}, {L"", 0}, {L"-7", -7},
                 {L"5000000100", 5000000100LL}};
    for (const auto& c : cases) {
        C_FileData record;
        record.SetSizeText(c.text);
        EXPECT_EQ(record.Size(), c.size) << c.text;
    }
}

TEST(FileData, ZipIsNamedByExactCase)
{
    // The match is case-sensitive and not tied to the end of the name: "dir.zip/a1.bda" counts,
    // "A1.ZIP" does not.
    const struct {
        const wchar_t* name;
        bool zip;
    } cases[] = {{L"a1.bhd.zip", true}, {L"dir.zip/a1.bda", true}, {L"A1.ZIP", false}, {L"a1.bda", false}};
    for (const auto& c : cases) {
        C_FileData record;
        record.SetServerName(c.name);
        EXPECT_EQ(record.IsZip(), c.zip) << c.name;
    }
}

TEST(FileDataMgr, KeepsOrderFindsIgnoringCaseAndRemovesByIdentity)
{
    C_FileDataMgr list;
    C_FileDataMgr other;
    C_FileData& first = list.AddNew();
    first.SetServerName(L"Books/First.zip");
    C_FileData& second = list.AddNew();
    second.SetServerName(L"books/second.bda");
    // Same server name as the first record but owned by another list, so a Remove that went by
    // name would drop the wrong record.
    C_FileData& foreign = other.AddNew();
    foreign.SetServerName(L"Books/First.zip");

    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(&list.At(0), &first);
    EXPECT_EQ(&list.At(1), &second);
    EXPECT_EQ(list.FindByServerName(L"BOOKS/FIRST.ZIP"), &first);
    EXPECT_EQ(list.FindByServerName(L"missing"), nullptr);

    list.Remove(foreign);
    EXPECT_EQ(list.Count(), 2u);
    list.Remove(first);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(&list.At(0), &second);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

// The look-up by server name goes through an index: it still finds the
// first record that the runtime's comparison finds equal, while records
// come and go.
TEST(FileDataMgr, FindsTheFirstEqualNameAsTheRuntimeComparesWhileRecordsComeAndGo)
{
    // Pairs that differ only in case, in several scripts. Which of them are equal is left to
    // _wcsicmp, not written down here.
    const std::vector<std::wstring> names = {L"Books/A.bda", L"books/a.BDA", L"Ä.bda", L"ä.bda", L"Ω.bda", L"ω.bda",
                                             L"ＡＢ.bda", L"ａｂ.bda", L"语文.bda", L"", L"I.bda", L"i.bda"};
    C_FileDataMgr list;
    for (const std::wstring& name : names) list.AddNew().SetServerName(name);
    // Plain scan used as the reference answer; the lowest index wins among equal names.
    auto firstEqual = [&list](const std::wstring& name) -> C_FileData* {
        for (std::size_t i = 0; i < list.Count(); ++i)
            if (_wcsicmp(list.At(i).ServerName().c_str(), name.c_str()) == 0) return &list.At(i);
        return nullptr;
    };
    auto expectAgreement = [&](const char* step) {
        for (const std::wstring& name : names) EXPECT_EQ(firstEqual(name), list.FindByServerName(name)) << step;
        EXPECT_EQ(nullptr, list.FindByServerName(L"missing")) << step;
    };
    expectAgreement("as added");
    // "books/a.BDA" now becomes the first match for "Books/A.bda", so the index must not forget
    // later duplicates.
    list.Remove(list.At(0));
    expectAgreement("the first removed");
    list.AddNew().SetServerName(L"BOOKS/A.BDA");
    expectAgreement("a name added again");
    // The pointers are all taken before the call, so the positions refer to the list as it was:
    // "books/a.BDA", "Ω.bda" and the re-added "BOOKS/A.BDA" go.
    list.RemoveAll({&list.At(0), &list.At(3), &list.At(list.Count() - 1)});
    expectAgreement("several removed at once");
    list.Clear();
    list.AddNew().SetServerName(L"Ω.bda");
    expectAgreement("after a clear");
}

} // namespace

// The window reads the selection list while the book download appends the
// books it unpacked: every record it reaches is whole, and the list never
// breaks under the reader.
TEST(FileDataMgr, ReadsWhileAnotherThreadAppendsSeeWholeRecords)
{
    C_FileDataMgr list;
    constexpr int kRecords = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kRecords; ++i) {
            C_FileData record;
            record.SetDisplayPath(L"unpacked/" + std::to_wstring(i));
            record.SetServerName(L"s" + std::to_wstring(i));
            list.Add(std::move(record));
        }
        done = true;
    });
    size_t reads = 0;
    bool whole = true;
    // The second condition forces at least one check even if the writer finishes first.
    while (!done || reads == 0) {
        const size_t count = list.Count();
        // With no records, count - 1 would wrap around to a huge index.
        if (count == 0) continue;
        const C_FileData& last = list.At(count - 1);
        whole = whole && last.DisplayPath() == L"unpacked/" + std::to_wstring(count - 1) &&
                list.FindByServerName(L"S" + std::to_wstring(count - 1)) == &last;
        ++reads;
    }
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(static_cast<size_t>(kRecords), list.Count());
    EXPECT_GT(reads, 0u);
}
