// The whole list fetch on mutated lists served by the test server: the
// server list holds exactly the reader's lines of three tokens that are no
// comment, each record made of its line's tokens in order.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FuzzLoop.h"
#include "ScratchFolder.h"
#include "tests/engine/RecordingWindow.h"
#include "tests/net/TestServers.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/net/download/C_DownLoadVIAListFileWork.h"
#include "tool/net/download/C_FileLineReader.h"
#include "tool/net/config/ConfigNames.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// Each seed starts with the mark, since the reader refuses a file without it. In the second, ";a b
// c" has three tokens but is a comment, while "x.bhd 1 ;/y" is a book: a semicolon counts at the
// start of the first token.
const std::vector<std::string> kListSeeds = {
    kMark + "; offered books\r\na.bhd 1024 \xE8\xAF\xAD\xE6\x96\x87/Lesson1\r\nb;c.bhd.zip 2048 Maths/Book\tTwo\n"
            "too many tokens here\rtwo tokens\n\n   c.bhd    7    Last/Title   ",
    kMark + ";a b c\n;\n x.bhd 1 ;/y\n",
    kMark + "books/a1.zip 30000 \xE8\x8B\xB1\xE8\xAF\xAD/Three\n\xFF\xFE 1 S/\xC0\xA0\n",
};

TEST(BookListRecordsFuzz, ServerListHoldsTheBookLinesOfTheList) {
    // The context and its server list serve all inputs, so a fetch that added to the list instead
    // of replacing it would show up as a wrong count.
    ScratchFolder tool;
    ServedFolder served;
    C_ToolContext context;
    RecordingWindow window(&context);
    context.SetWindow(window.Handle());
    context.Certificate().Initialise(&context, tool.Path());
    context.Store().downloaderConfig.AddKey(kSectionServer, kKeyServerUrl);
    // The test writes no index.txt; the list is put beside it in the served folder as VT-ABC.txt.
    context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, served.Url(L"index.txt"));
    ASSERT_TRUE(::CopyFileW(PkiFile(L"client.p12").c_str(), (tool / L"ca.p12").c_str(), FALSE));
    const std::wstring servedList = served.Path() + L"VT-ABC.txt";
    const std::wstring ownCopy = tool / L"reader.txt";

    FuzzParser("book list records", kListSeeds, 20000, FuzzIterations(80), [&](const std::string& input) -> std::string {
        if (!WriteFileBytes(servedList, input) || !WriteFileBytes(ownCopy, input)) return "the list could not be written";
        FetchBookList(context, L"VT-ABC.txt");
        window.PumpFor(0);
        C_FileLineReader reader;
        // The result can be ignored: a refused file has no lines, so the server list is then
        // expected to be empty.
        reader.ReadLines(ownCopy);
        std::vector<std::vector<std::wstring>> books;
        for (size_t i = 0; i < reader.LineCount(); ++i) {
            const std::vector<std::wstring>& tokens = reader.Line(i);
            // Reading the first character relies on the reader giving no empty tokens.
            if (tokens.size() == 3 && tokens[0][0] != L';') books.push_back(tokens);
        }
        const C_FileDataMgr& list = context.Store().serverList;
        // Comparing the counts first keeps At(i) below within the list.
        if (list.Count() != books.size()) return "the server list does not hold the book lines";
        for (size_t i = 0; i < books.size(); ++i) {
            const C_FileData& book = list.At(i);
            if (book.ServerName() != books[i][0] || book.SizeText() != books[i][1] ||
                book.DisplayPath() != books[i][2])
                return "record " + std::to_string(i) + " differs from its line";
        }
        // An empty string means that the input passed; other texts name the failure.
        return {};
    });
}

}  // namespace
