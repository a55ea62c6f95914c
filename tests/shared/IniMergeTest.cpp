// The settings rule of an update, one case per row.
#include <gtest/gtest.h>

#include "shared/win/IniMerge.h"

namespace {

struct MergeCase {
    const char* name;
    const char* package;
    const char* installed;
    const char* merged;
};

const MergeCase kCases[] = {
    {"InstalledValueKept", "[Server]\r\nURL=\r\n", "[Server]\r\nURL=https://mine\r\n", "[Server]\r\nURL=https://mine\r\n"},
    {"VersionFromThePackage", "[General]\r\nVersion=2.0\r\n", "[General]\r\nVersion=1.0\r\n",
     "[General]\r\nVersion=2.0\r\n"},
    {"VersionWithOtherCase", "[general]\r\nversion=2.0\r\n", "[GENERAL]\r\nVERSION=1.0\r\n",
     "[general]\r\nversion=2.0\r\n"},
    {"NewKeyAdded", "[Update]\r\nAutoUpdate=1\r\nUpdatePath=https://new\r\n", "[Update]\r\nAutoUpdate=0\r\n",
     "[Update]\r\nAutoUpdate=0\r\nUpdatePath=https://new\r\n"},
    {"EmptyInstalledValueStaysEmpty", "[Certificate]\r\nPassword=Kelmor\r\n", "[Certificate]\r\nPassword=\r\n",
     "[Certificate]\r\nPassword=\r\n"},
    {"KeyNamesWithoutCase", "[Proxy]\r\nProbeAddress=\r\n", "[PROXY]\r\n probeaddress = https://probe\r\n",
     "[Proxy]\r\nProbeAddress= https://probe\r\n"},
    {"CommentsAndLayoutFromThePackage", "; new comment\r\n[Server]\r\n; the address\r\nURL=\r\n\r\n",
     "; old comment\r\n[Server]\r\nURL=x\r\n", "; new comment\r\n[Server]\r\n; the address\r\nURL=x\r\n\r\n"},
    {"InstalledOnlyKeyJoinsItsSection", "[A]\r\nk=1\r\n\r\n[B]\r\nm=2\r\n", "[A]\r\nk=9\r\nmine=yes\r\n",
     "[A]\r\nk=9\r\nmine=yes\r\n\r\n[B]\r\nm=2\r\n"},
    {"InstalledOnlySectionAtTheEnd", "[A]\r\nk=1\r\n", "[Mine]\r\nx=1\r\n", "[A]\r\nk=1\r\n[Mine]\r\nx=1\r\n"},
    {"FirstOfTwoEqualKeys", "[A]\r\nk=1\r\n", "[A]\r\nk=first\r\nk=second\r\n", "[A]\r\nk=first\r\n"},
    {"ValueWithEqualsSign", "[A]\r\nk=\r\n", "[A]\r\nk=a=b\r\n", "[A]\r\nk=a=b\r\n"},
    {"NothingInstalled", "[A]\r\nk=1\r\n", "", "[A]\r\nk=1\r\n"},
    {"LineFeedsOnly", "[A]\nk=1\nn=2\n", "[A]\r\nk=7\r\n", "[A]\nk=7\nn=2\n"},
    {"ByteOrderMarkOfThePackageKept", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "\xEF\xBB\xBF[A]\r\nk=\xE4\xB8\xAD\r\n",
     "\xEF\xBB\xBF[A]\r\nk=\xE4\xB8\xAD\r\n"},
    {"KeysBeforeAnySection", "top=1\r\n[A]\r\nk=1\r\n", "top=2\r\n", "top=2\r\n[A]\r\nk=1\r\n"},
};

class IniMergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(IniMergeTest, KeepsTheUsersValues)
{
    EXPECT_EQ(MergeIniText(GetParam().package, GetParam().installed), GetParam().merged);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniMergeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

}  // namespace
