// Reading the book list: UTF-8 with byte order mark, lines and tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "tool/net/download/C_FileLineReader.h"

namespace {

using Lines = std::vector<std::vector<std::wstring>>;

// The three bytes a list must start with; a std::string, so that a body can be appended with +.
const std::string kMark = "\xEF\xBB\xBF";

Lines LinesOf(const C_FileLineReader& reader) {
    Lines lines;
    for (size_t i = 0; i < reader.LineCount(); ++i) {
        // Checks on the way that the token count agrees with the tokens handed out for every line.
        EXPECT_EQ(reader.Line(i).size(), reader.TokenCount(i));
        lines.push_back(reader.Line(i));
    }
    return lines;
}

// The first three cases hold the same two books and differ only in their line ends. Blank lines
// are left out altogether and do not show up as empty ones. Only spaces separate tokens: "\ta\tb c
// \t" gives "a\tb" and "c". A file with nothing but the mark is read successfully and has no
// lines, unlike the refused files of the next test.
TEST(FileLineReader, SplitsLinesAndTokens) {
    const Lines books = {{L"a.bhd", L"100", L"\x8bed\x6587/\x4e00\x5e74\x7ea7"}, {L"b.zip", L"200", L"x/y"}};
    struct Case {
        const char* what;
        std::string body;
        Lines lines;
    } cases[] = {
        {"CR LF", "a.bhd 100 \xE8\xAF\xAD\xE6\x96\x87/\xE4\xB8\x80\xE5\xB9\xB4\xE7\xBA\xA7\r\nb.zip 200 x/y\r\n", books},
        {"LF", "a.bhd 100 \xE8\xAF\xAD\xE6\x96\x87/\xE4\xB8\x80\xE5\xB9\xB4\xE7\xBA\xA7\nb.zip 200 x/y\n", books},
        {"CR, no final line end",
         "a.bhd 100 \xE8\xAF\xAD\xE6\x96\x87/\xE4\xB8\x80\xE5\xB9\xB4\xE7\xBA\xA7\rb.zip 200 x/y", books},
        {"blank lines and runs of spaces", "\r\n\r\n  one   two  \n\n\nthree\r\n", {{L"one", L"two"}, {L"three"}}},
        {"tabs stay in tokens, trimmed at the ends", "\ta\tb c \t\n", {{L"a\tb", L"c"}}},
        {"only the mark", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        ASSERT_TRUE(WriteFileBytes(scratch / L"list.txt", kMark + c.body));
        C_FileLineReader reader;
        EXPECT_TRUE(reader.ReadLines(scratch / L"list.txt"));
        EXPECT_EQ(c.lines, LinesOf(reader));
    }
}

TEST(FileLineReader, RefusesFilesWithoutTheMark) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteFileBytes(scratch / L"good.txt", kMark + "a b c\n"));
    ASSERT_TRUE(WriteFileBytes(scratch / L"plain.txt", "a b c\n"));
    // Two of the mark's three bytes, so the check must cope with a file shorter than the mark.
    ASSERT_TRUE(WriteFileBytes(scratch / L"short.txt", "\xEF\xBB"));
    ASSERT_TRUE(WriteFileBytes(scratch / L"empty.txt", ""));
    C_FileLineReader reader;
    // The same reader is used throughout. It holds one line after this, so the count of 0 after
    // "plain.txt" shows that a refused file also drops what was read before.
    ASSERT_TRUE(reader.ReadLines(scratch / L"good.txt"));
    ASSERT_EQ(1u, reader.LineCount());
    for (const wchar_t* name : {L"plain.txt", L"short.txt", L"empty.txt", L"missing.txt"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_FALSE(reader.ReadLines(scratch / name));
        EXPECT_EQ(0u, reader.LineCount());
    }
}

}  // namespace
