/*
 * Checks the functions that turn status codes, search input and outside text into what the window
 * and log show. Each is called directly with fixed input and compared with the exact result, so no
 * window or process is needed. A changed wording or limit must therefore be changed here too.
 */
#include <gtest/gtest.h>

#include "tool/ui/SearchWords.h"
#include "tool/ui/ShownText.h"
#include "tool/ui/StatusTexts.h"

TEST(StatusTexts, LogLinesOfStatusCodes)
{
    EXPECT_EQ(StatusLogLine(4), L"监测到设备连接变动信息");
    EXPECT_EQ(StatusLogLine(5), L"设备连接正常");
    EXPECT_EQ(StatusLogLine(6), L"设备断开连接");
    EXPECT_EQ(StatusLogLine(8), L"发现工具新版本可用，开始下载");
    EXPECT_EQ(StatusLogLine(9), L"工具新版本下载完成，开始升级");
    // Codes without a log line, a negative one included, give an empty string.
    for (long silent : {0L, 2L, 3L, 7L, 10L, 11L, 12L, 13L, 14L, 15L, 18L, 19L, 30L, -1L})
        EXPECT_EQ(StatusLogLine(silent), L"") << silent;
}

TEST(StatusTexts, EventLinesFillTheTextIntoBothLines)
{
    struct Case {
        long code;
        const wchar_t* log;
        const wchar_t* window;
    };
    // The two lines can differ: 22 is logged but leaves the message window empty, while 27 and 28
    // log the exact cause and share one general message.
    const Case cases[] = {
        {21, L"下载文件 'X' 失败!", L"下载文件 'X' 失败!"},
        {22, L"下载文件 'X' 失败!", L""},
        {23, L"下载文件 X 失败，请检查网络连接!", L"下载文件 X 失败，请检查网络连接!"},
        {24, L"从服务器下载文件 X 失败，请检查网络连接!", L"从服务器下载文件 X 失败，请检查网络连接!"},
        {27, L"创建文件 'X' 失败!", L"向设备中下载文件 X 失败!"},
        {28, L"创建文件夹 X 失败!", L"向设备中下载文件 X 失败!"},
    };
    for (const Case& c : cases) {
        std::optional<EventLines> lines = EventTexts(c.code, L"X");
        // Must stop the test here, as the lines below dereference the optional.
        ASSERT_TRUE(lines.has_value()) << c.code;
        EXPECT_EQ(lines->log, c.log) << c.code;
        EXPECT_EQ(lines->messageWindow, c.window) << c.code;
    }
    // No value means the code is no event at all, unlike 22, which has a value with an empty
    // window text.
    EXPECT_FALSE(EventTexts(25, L"X").has_value());
    EXPECT_FALSE(EventTexts(0, L"X").has_value());
}

TEST(StatusTexts, TextHoldingPercentSIsInsertedLiterally)
{
    // The inserted text must not be scanned again for placeholders; its own "%s" has to come out
    // unchanged.
    EXPECT_EQ(EventTexts(21, L"https://h/%s.txt")->log, L"下载文件 'https://h/%s.txt' 失败!");
    EXPECT_EQ(SearchNotFoundLine(L"a %s"), L"found 0 file(s) with search symbol 'a %s'.");
}

TEST(SearchWords, SplitsAtBlanksKeepsEachWordOnceSorted)
{
    EXPECT_EQ(TrimSearchText(L" \t 语文  Math \r\n"), L"语文  Math");
    // Case counts, so "Math" and "math" both stay while the second "Math" is dropped. The order
    // follows character codes: M, then m, then the Chinese word.
    EXPECT_EQ(SearchWords(L"语文  Math math Math"), (std::vector<std::wstring>{L"Math", L"math", L"语文"}));
    EXPECT_TRUE(SearchWords(L"").empty());
    EXPECT_EQ(LowerCase(L"MaTh ÄÖ"), L"math äö");
}

// Text from outside is shown as it is, but for what would hide or turn the
// text around, and clipped where a line cannot show more.
TEST(ShownText, ReplacesHiddenCharactersAndClipsLongTexts)
{
    // Each hidden character becomes one U+FFFD, so "\r\n" gives two. Exactly 1000 characters pass
    // uncut; 1001 become 1000 plus the ellipsis. The emoji takes two wchar_t, at positions 1000
    // and 1001, so the cut moves back to 999.
    const struct {
        std::wstring text;
        std::wstring shown;
    } cases[] = {
        {L"语文/第一课", L"语文/第一课"},
        {L"HTTP 503 Service\x1b[31m\r\nUnavailable", L"HTTP 503 Service\uFFFD[31m\uFFFD\uFFFDUnavailable"},
        {std::wstring(L"a\0b", 3), L"a\uFFFDb"},
        {L"x\x7f\x85\u202Etxt.exe\u2066\u2028", L"x\uFFFD\uFFFD\uFFFDtxt.exe\uFFFD\uFFFD"},
        {std::wstring(1000, L'y'), std::wstring(1000, L'y')},
        {std::wstring(1001, L'y'), std::wstring(1000, L'y') + L"…"},
        // A character pair is never cut in half.
        {std::wstring(999, L'y') + L"\U0001F600z", std::wstring(999, L'y') + L"…"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, ShownText(c.text)) << testing::PrintToString(c.text.size());
}
