// Ini files nobody meant to write: very long lines, binary junk, keys and
// sections twice, no line end after the last value. Values stay within the
// reader's 259 units and the keys around the damage are still found.
#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"
#include "tool/net/config/C_ConfigFileMgr.h"

namespace {

struct IniCase {
    const char* what;
    std::string file;
    std::wstring version;  // [General] Version afterwards
    std::wstring url;      // [Server] URL afterwards
};

std::string Junk(size_t size) {
    std::string junk(size, '\0');
    for (size_t i = 0; i < size; ++i) junk[i] = static_cast<char>((i * 7919) ^ (i >> 3));
    return junk;
}

TEST(IniFaults, DamagedFilesKeepTheirReadableKeys) {
    const std::string longLine(200000, 'v');
    const IniCase cases[] = {
        {"a 200 KB value", "[General]\r\nVersion=" + longLine + "\r\n[Server]\r\nURL=https://a/\r\n",
         std::wstring(259, L'v'), L"https://a/"},
        {"a 200 KB line before the section", longLine + "\r\n[General]\r\nVersion=1.0\r\n[Server]\r\nURL=u\r\n", L"1.0",
         L"u"},
        {"a 200 KB comment", "[General]\r\n;" + longLine + "\r\nVersion=1.0;" + longLine + "\r\n[Server]\r\nURL=u",
         L"1.0", L"u"},
        {"binary junk between the sections",
         "[General]\r\nVersion=1.0\r\n" + Junk(5000) + "\r\n[Server]\r\nURL=u\r\n", L"1.0", L"u"},
        {"a key twice: the first counts", "[General]\r\nVersion=1.0\r\nVersion=2.0\r\n[Server]\r\nURL=u\r\n", L"1.0",
         L"u"},
        {"a section twice: the first counts",
         "[General]\r\nVersion=1.0\r\n[Server]\r\nURL=u\r\n[General]\r\nVersion=2.0\r\n", L"1.0", L"u"},
        {"no line end after the last value", "[General]\nVersion=1.0\n[Server]\nURL=https://last/", L"1.0",
         L"https://last/"},
        {"only carriage returns", "[General]\rVersion=1.0\r[Server]\rURL=u", L"1.0", L"u"},
    };
    ScratchFolder folder;
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = folder / L"tool.ini";
        ASSERT_TRUE(WriteFileBytes(path, c.file));
        C_ConfigFileMgr config;
        config.AddKey(L"General", L"Version");
        config.AddKey(L"Server", L"URL");
        EXPECT_TRUE(config.Load(path));
        EXPECT_EQ(c.version, config.GetValue(L"General", L"Version"));
        EXPECT_EQ(c.url, config.GetValue(L"Server", L"URL"));
    }
}

// A file of nothing but junk (or nothing at all) is a file without the keys.
TEST(IniFaults, JunkAloneGivesEmptyValues) {
    ScratchFolder folder;
    for (const std::string& file : {Junk(100000), std::string(), std::string("\xFF\xFE"), std::string(70000, '[')}) {
        const std::wstring path = folder / L"tool.ini";
        ASSERT_TRUE(WriteFileBytes(path, file));
        C_ConfigFileMgr config;
        config.AddKey(L"General", L"Version");
        EXPECT_FALSE(config.Load(path));
        EXPECT_EQ(L"", config.GetValue(L"General", L"Version"));
    }
}

}  // namespace
