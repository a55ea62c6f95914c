// Splitting URLs into the parts a download uses.
#include <gtest/gtest.h>

#include <string>

#include "tool/net/http/C_URL.h"

namespace {

TEST(Url, SplitsItsParts) {
    struct Case {
        const wchar_t* url;
        const wchar_t* scheme;
        const wchar_t* host;
        int port;
        const wchar_t* path;
        const wchar_t* extra;
    } cases[] = {
        {L"https://localhost:8443/list/VT-ABC.txt", L"https", L"localhost", 8443, L"/list/VT-ABC.txt", L""},
        {L"https://example.com/list/index.txt", L"https", L"example.com", 443, L"/list/index.txt", L""},
        {L"http://example.com/a", L"http", L"example.com", 80, L"/a", L""},
        {L"https://example.com/a/b.txt?x=1&y=2#part", L"https", L"example.com", 443, L"/a/b.txt", L"?x=1&y=2#part"},
        {L"https://example.com/a%20b.txt", L"https", L"example.com", 443, L"/a%20b.txt", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        C_URL url;
        ASSERT_TRUE(url.Parse(c.url));
        EXPECT_STREQ(c.scheme, url.Scheme());
        EXPECT_STREQ(c.host, url.Host());
        EXPECT_EQ(c.port, url.Port());
        EXPECT_STREQ(c.path, url.Path());
        EXPECT_STREQ(c.extra, url.ExtraInfo());
        EXPECT_STREQ(c.url, url.Url());
    }
}

TEST(Url, CarriesUserAndPassword) {
    C_URL url;
    ASSERT_TRUE(url.Parse(L"https://anna:secret@example.com:444/x"));
    EXPECT_STREQ(L"anna", url.User());
    EXPECT_STREQ(L"secret", url.Password());
    EXPECT_EQ(444, url.Port());
}

TEST(Url, RefusesWhatItCannotSplitAndForgetsTheLastUrl) {
    C_URL url;
    ASSERT_TRUE(url.Parse(L"https://example.com/a"));
    const std::wstring longPath = L"https://example.com/" + std::wstring(4100, L'a');
    const std::wstring longHost = L"https://" + std::wstring(300, L'h') + L"/a";
    for (const std::wstring& bad : {std::wstring(L"not a url"), std::wstring(L""), longPath, longHost}) {
        EXPECT_FALSE(url.Parse(bad.c_str()));
        EXPECT_STREQ(L"", url.Host());
        EXPECT_STREQ(L"", url.Path());
        EXPECT_EQ(0, url.Port());
    }
}

}  // namespace
