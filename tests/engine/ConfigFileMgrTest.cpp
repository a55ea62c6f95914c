// Reading settings from real ini files through the platform's profile rules,
// then the trimming and ";" rule.
#include "ScratchFolder.h"
#include "tool/net/config/C_ConfigFileMgr.h"

#include <gtest/gtest.h>

namespace {

// `line` is written below [General] in the test file; `expected` is what GetValue gives after the
// load, and `found` is what Load returns. The two differ for ";;;", which is found yet stored as
// an empty text.
struct ValueCase {
    const char* name;
    std::string line;      // as written in the file, in section [General]
    std::wstring expected;  // the stored value
    bool found;
};

class ConfigValue : public testing::TestWithParam<ValueCase> {};

}  // namespace

TEST_P(ConfigValue, IsReadTrimmedAndCutAtTheFirstSemicolon)
{
    const ValueCase& param = GetParam();
    ScratchFolder folder;
    const std::wstring path = folder / L"tool.ini";
    // [Other] comes first with the same key, so a lookup that ignored the section would give
    // "other". It also guards the rows without a value: nothing may be borrowed from the other
    // section.
    ASSERT_TRUE(WriteFileBytes(path, "[Other]\r\nVersion=other\r\n[General]\r\n" + param.line + "\r\n"));

    C_ConfigFileMgr config;
    config.AddKey(L"General", L"Version");
    EXPECT_EQ(config.Load(path), param.found);
    EXPECT_EQ(config.GetValue(L"General", L"Version"), param.expected);
}

// Blanks are trimmed from the whole value before the cut, so the blank left of a semicolon stays:
// "1.0.3 ;released" gives "1.0.3 ". Leading semicolons are skipped, not taken as an empty first
// piece: ";first;second" gives "first". An empty value counts as not found. The profile functions
// remove the one pair of quotes around "2.1".
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigValue,
    testing::Values(
        ValueCase{"VersionBlankComment", "Version=1.0.3 ;released", L"1.0.3 ", true},
        ValueCase{"LeadingSemicolon", "Version=;first;second", L"first", true},
        ValueCase{"OnlySemicolons", "Version=;;;", L"", true},
        ValueCase{"EmptyValue", "Version=", L"", false},
        ValueCase{"MissingKey", "Versions=1", L"", false},
        ValueCase{"SurroundingBlanks", "Version =  1.0 beta  ", L"1.0 beta", true},
        ValueCase{"InnerBlankBeforeSemicolon", "Version=a b ;c", L"a b ", true},
        ValueCase{"Quoted", "Version=\"2.1\"", L"2.1", true},
        ValueCase{"KeyNameCaseIgnored", "VERSION=3", L"3", true}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// A value of 400 characters loses its last 141, and Load still returns true: the cut is not
// reported as a failure.
TEST(ConfigFileMgr, LongValueIsCutTo259Characters)
{
    ScratchFolder folder;
    const std::wstring path = folder / L"tool.ini";
    ASSERT_TRUE(WriteFileBytes(path, "[Update]\r\nUpdatePath=" + std::string(400, 'x') + "\r\n"));
    C_ConfigFileMgr config;
    config.AddKey(L"Update", L"UpdatePath");
    EXPECT_TRUE(config.Load(path));
    EXPECT_EQ(config.GetValue(L"Update", L"UpdatePath"), std::wstring(259, L'x'));
}

TEST(ConfigFileMgr, PairAddedTwiceIsKeptOnceWithItsValue)
{
    ScratchFolder folder;
    const std::wstring path = folder / L"tool.ini";
    ASSERT_TRUE(WriteFileBytes(path, "[Server]\r\nURL=https://books.example/\r\n"));
    C_ConfigFileMgr config;
    config.AddKey(L"Server", L"URL");
    config.AddKey(L"Server", L"URL");
    ASSERT_TRUE(config.Load(path));
    // This repeat comes after the load: adding a known pair must leave the loaded value in place,
    // not reset it to empty.
    config.AddKey(L"Server", L"URL");
    EXPECT_EQ(config.GetValue(L"Server", L"URL"), L"https://books.example/");
    // Section and key compare case-sensitively: this is another pair.
    EXPECT_EQ(config.GetValue(L"server", L"URL"), L"");
}

// Load is not all or nothing. The second file gives Version a new value, but its empty AutoUpdate
// counts as not found, so Load returns false while Version is already "2.0" and AutoUpdate still
// holds "1".
TEST(ConfigFileMgr, PairNotFoundKeepsItsEarlierValue)
{
    ScratchFolder folder;
    const std::wstring first = folder / L"first.ini";
    const std::wstring second = folder / L"second.ini";
    ASSERT_TRUE(WriteFileBytes(first, "[General]\r\nVersion=1.0\r\n[Update]\r\nAutoUpdate=1\r\n"));
    ASSERT_TRUE(WriteFileBytes(second, "[General]\r\nVersion=2.0\r\n[Update]\r\nAutoUpdate=\r\n"));
    C_ConfigFileMgr config;
    config.AddKey(L"General", L"Version");
    config.AddKey(L"Update", L"AutoUpdate");
    ASSERT_TRUE(config.Load(first));
    EXPECT_FALSE(config.Load(second));
    EXPECT_EQ(config.GetValue(L"General", L"Version"), L"2.0");
    EXPECT_EQ(config.GetValue(L"Update", L"AutoUpdate"), L"1");
}

TEST(ConfigFileMgr, WithoutPairsLoadReadsNothing)
{
    ScratchFolder folder;
    const std::wstring path = folder / L"tool.ini";
    ASSERT_TRUE(WriteFileBytes(path, "[General]\r\nVersion=1.0\r\n"));
    C_ConfigFileMgr config;
    // Asking for a value never added does not add the pair.
    EXPECT_EQ(config.GetValue(L"General", L"Version"), L"");
    // The file does hold Version, so a GetValue that had added the pair above would make this load
    // succeed and return "1.0".
    EXPECT_FALSE(config.Load(path));
    EXPECT_EQ(config.GetValue(L"General", L"Version"), L"");
    // SetValue refuses a pair that was not added, so AddKey has to come first here as well.
    EXPECT_FALSE(config.SetValue(L"General", L"Version", L"x"));
}

TEST(ConfigFileMgr, MissingFileLeavesEveryValueEmpty)
{
    ScratchFolder folder;
    C_ConfigFileMgr config;
    config.AddKey(L"Server", L"URL");
    config.AddKey(L"General", L"Version");
    EXPECT_FALSE(config.Load(folder / L"absent.ini"));
    EXPECT_EQ(config.GetValue(L"Server", L"URL"), L"");
    EXPECT_EQ(config.GetValue(L"General", L"Version"), L"");
}

TEST(FirstValuePiece, FollowsTheTrimmingAndSemicolonRule)
{
    // In " ;a ; b" the outer trim leaves ";a ; b", the leading semicolon is skipped, and the piece
    // up to the next one is "a " with its blank. In ";; x y ;z" both ends are already free of
    // blanks, so those inside the piece survive.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"\t v1 \t", L"v1"}, {L";", L""}, {L" ;a ; b", L"a "}, {L"a;", L"a"}, {L"", L""}, {L";; x y ;z", L" x y "},
    };
    for (const auto& entry : cases) EXPECT_EQ(FirstValuePiece(entry.first), entry.second) << entry.first.c_str();
}
