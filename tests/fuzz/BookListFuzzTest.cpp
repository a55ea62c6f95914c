// The book list reader on mutated list files: it keeps only lines that
// have tokens, a token is never empty and holds no space or line end, and
// there are never more lines or characters than the file had.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FuzzLoop.h"
#include "ScratchFolder.h"
#include "tool/net/download/C_FileLineReader.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

const std::vector<std::string> kListSeeds = {
    kMark + "; offered books\r\na.bhd 1024 \xE8\xAF\xAD\xE6\x96\x87/Lesson1\r\nb;c.bhd.zip 2048 Maths/Book\tTwo\n"
            "too many tokens here\rtwo tokens\n\n   c.bhd    7    Last/Title   ",
    kMark + "books/a1.zip 30000 \xE8\x8B\xB1\xE8\xAF\xAD/Three\n",
    kMark,
    "a.bhd 1 no/mark\r\n",
    kMark + "x.bhd 5 \xFF\xFE\xC0\x80/bad\xED\xA0\x80utf8\r\n\xF0\x9F\x93\x9A.bhd 9 emoji/\xF0\x9F\x93\x9A\n",
};

// The segments of the text between line ends that hold something.
size_t Segments(const std::string& text) {
    size_t count = 0;
    bool inLine = false;
    for (char c : text) {
        const bool end = c == '\r' || c == '\n';
        if (!end && !inLine) ++count;
        inLine = !end;
    }
    return count;
}

TEST(BookListFuzz, ReaderKeepsWithinTheFile) {
    ScratchFolder folder;
    const std::wstring path = folder / L"VT-ABC.txt";
    FuzzParser("book list reader", kListSeeds, 65536, FuzzIterations(1500), [&](const std::string& input) -> std::string {
        if (!WriteFileBytes(path, input)) return "the file could not be written";
        C_FileLineReader reader;
        const bool read = reader.ReadLines(path);
        if (read != (input.compare(0, 3, kMark) == 0)) return "the byte order mark decided wrongly";
        if (!read) return reader.LineCount() == 0 ? std::string() : "lines of a refused file";
        if (reader.LineCount() > Segments(input.substr(3))) return "more lines than the file has";
        size_t characters = 0;
        for (size_t i = 0; i < reader.LineCount(); ++i) {
            const std::vector<std::wstring>& tokens = reader.Line(i);
            if (tokens.empty() || reader.TokenCount(i) != tokens.size()) return "a line without tokens";
            for (const std::wstring& token : tokens) {
                if (token.empty()) return "an empty token";
                if (token.find_first_of(L" \r\n") != std::wstring::npos) return "a token holds a space or line end";
                characters += token.size();
            }
        }
        if (characters > input.size()) return "more characters than the file has bytes";
        return {};
    });
}

}  // namespace
