#include <gtest/gtest.h>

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
    const struct {
        const wchar_t* text;
        int size;
    } cases[] = {{L"123456", 123456}, {L"  42kb", 42}, {L"abc", 0}, {L"", 0}, {L"-7", -7}};
    for (const auto& c : cases) {
        C_FileData record;
        record.SetSizeText(c.text);
        EXPECT_EQ(record.Size(), c.size) << c.text;
    }
}

TEST(FileData, ZipIsNamedByExactCase)
{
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

} // namespace
