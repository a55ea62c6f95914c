// The book list fetch against a server that breaks off, stalls, redirects,
// fails or answers oddly, and with lists that are huge or malformed: the
// statuses and events the window receives, the server list afterwards, and
// what stays in the temporary folder.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "tests/net/TestServers.h"
#include "tests/engine/RecordingWindow.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/WorkMessages.h"
#include "tool/net/download/C_DownLoadVIAListFileWork.h"
#include "tool/net/config/ConfigNames.h"

namespace {

constexpr size_t kListBooks = 3000;

// A list long enough that every cut below lands inside its body.
std::string LongList() {
    std::string list = "\xEF\xBB\xBF";
    for (size_t i = 0; i < kListBooks; ++i) {
        const std::string n = std::to_string(i);
        list += "book" + n + ".bhd 1024 Subject/Title" + n + "\r\n";
    }
    return list;
}

class BookListFaults : public testing::Test {
protected:
    BookListFaults() : window(&context) {
        context.SetWindow(window.Handle());
        context.Certificate().Initialise(&context, tool.Path());
        context.Store().downloaderConfig.AddKey(kSectionServer, kKeyServerUrl);
        context.Store().toolConfig.AddKey(kSectionProxy, kKeyProxyUser);
        context.Store().toolConfig.AddKey(kSectionProxy, kKeyProxyPassword);
        ::CopyFileW(PkiFile(L"client.p12").c_str(), (tool / L"ca.p12").c_str(), FALSE);
        WriteFileBytes(served.Path() + L"VT-ABC.txt", LongList());
    }

    // The list an earlier fetch left.
    void RestoreEarlierList() {
        C_FileDataMgr& list = context.Store().serverList;
        list.Clear();
        C_FileData& book = list.AddNew();
        book.SetServerName(L"earlier.bhd");
        book.SetSizeText(L"1");
        book.SetDisplayPath(L"Earlier/Book");
    }

    // Fetches through the scripted server's answer `how` (a path prefix
    // ending in "/") and returns the statuses and events of this fetch.
    void Fetch(const std::wstring& how, std::vector<LPARAM>& statuses, std::vector<int>& events) {
        const size_t statusesBefore = window.Received(WM_WORK_STATUS).size();
        const size_t eventsBefore = window.Received(WM_WORK_EVENT).size();
        RestoreEarlierList();
        context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl,
                                                  ScriptedUrl(L"/" + how + served.UrlPath().substr(1) + L"index.txt"));
        FetchBookList(context, L"VT-ABC.txt");
        window.PumpFor(100);
        const std::vector<ReceivedMessage> allStatuses = window.Received(WM_WORK_STATUS);
        for (size_t i = statusesBefore; i < allStatuses.size(); ++i) statuses.push_back(allStatuses[i].lParam);
        const std::vector<ReceivedMessage> allEvents = window.Received(WM_WORK_EVENT);
        for (size_t i = eventsBefore; i < allEvents.size(); ++i) events.push_back(allEvents[i].eventCode);
    }

    size_t ServerListCount() { return context.Store().serverList.Count(); }
    bool EarlierListKept() {
        return ServerListCount() == 1 && context.Store().serverList.At(0).ServerName() == L"earlier.bhd";
    }
    std::wstring LocalCopy() const { return tool / L"temp\\VT-ABC.txt"; }

    ScratchFolder tool;
    ServedFolder served;
    C_ToolContext context;
    RecordingWindow window;
};

const std::vector<LPARAM> kBothStatuses = {kStatusBookListStarted, kStatusBookListDone};

// A list that did not arrive whole is no list: the earlier one stays and
// the partial copy is gone.
TEST_F(BookListFaults, TransfersBrokenOffKeepTheEarlierList) {
    struct Case {
        const wchar_t* how;
        std::vector<int> events;
    } cases[] = {
        {L"cutafter/20000/", {kEventBookListFetchFailed}},
        // a stall that ends in a cut; the 15 s receive time-out is waited out once, for a book
        {L"stall/20000/1500/", {kEventBookListFetchFailed}},
        {L"headcut/10/", {kEventRequestFailed, kEventBookListFetchFailed}},  // inside the status line
        {L"status/500/", {kEventBookListFetchFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how);
        std::vector<LPARAM> statuses;
        std::vector<int> events;
        Fetch(c.how, statuses, events);
        EXPECT_EQ(kBothStatuses, statuses);
        EXPECT_EQ(c.events, events);
        EXPECT_TRUE(EarlierListKept());
        EXPECT_FALSE(FileExists(LocalCopy()));
    }
}

// WinHTTP under Wine takes a chunked body cut inside a chunk, and a response
// head cut inside a header line, for whole answers (Windows reports both as
// failed reads): the work cannot tell them from short lists, and the fetch
// ends as for any list.
TEST_F(BookListFaults, CutsThePlatformCannotSeeEndTheFetchNormally) {
    for (const wchar_t* how : {L"chunkedcut/20000/", L"headcut/40/"}) {
        SCOPED_TRACE(testing::Message() << how);
        std::vector<LPARAM> statuses;
        std::vector<int> events;
        Fetch(how, statuses, events);
        EXPECT_EQ(kBothStatuses, statuses);
        EXPECT_LT(ServerListCount(), kListBooks);
    }
}

TEST_F(BookListFaults, RedirectsAndContentTypesDoNotMatter) {
    for (const wchar_t* how : {L"redirect/301/file/", L"redirect/302/file/", L"typed/text_html/", L"typed/image_png/"}) {
        SCOPED_TRACE(testing::Message() << how);
        std::vector<LPARAM> statuses;
        std::vector<int> events;
        Fetch(how, statuses, events);
        EXPECT_EQ(kBothStatuses, statuses);
        EXPECT_TRUE(events.empty());
        ASSERT_EQ(kListBooks, ServerListCount());
        EXPECT_EQ(L"Subject/Title2999", context.Store().serverList.At(kListBooks - 1).DisplayPath());
        EXPECT_EQ(LongList(), ReadFileBytes(LocalCopy()));
    }
}

// An empty answer has no byte order mark: the list is empty, and nobody is told.
TEST_F(BookListFaults, EmptyAnswerEmptiesTheList) {
    std::vector<LPARAM> statuses;
    std::vector<int> events;
    Fetch(L"empty/", statuses, events);
    EXPECT_EQ(kBothStatuses, statuses);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(0u, ServerListCount());
    EXPECT_EQ("", ReadFileBytes(LocalCopy()));
}

// A list of 100,000 books, lines of 100 KB and bytes that are no UTF-8.
TEST_F(BookListFaults, HugeAndMalformedListsGiveTheirBooks) {
    std::string huge = "\xEF\xBB\xBF";
    for (size_t i = 0; i < 100000; ++i) huge += "b" + std::to_string(i) + ".bhd 7 S/T" + std::to_string(i) + "\n";
    const std::string longTitle(100000, 't');
    const std::string longLines = "\xEF\xBB\xBF" "a.bhd 1 S/" + longTitle + "\r\n" + std::string(100000, 'x') +
                                  "\r\n" + std::string(100000, ' ') + "last.bhd 2 S/Last" + std::string(100000, ' ');
    // Invalid sequences become U+FFFD; an overlong space splits nothing and
    // a cut sequence does not swallow the line end after it.
    const std::string badUtf8 = "\xEF\xBB\xBF" "x.bhd 1 S/\xFF\xFE\r\ny.bhd\xC0\xA0" "2 S/Y\r\nz.bhd 3 S/\xE8\xAF\nw.bhd 4 W";
    struct Case {
        const char* what;
        std::string list;
        size_t books;
        std::wstring lastDisplayPath;
        std::wstring firstDisplayPath;
    } cases[] = {
        {"100,000 lines", huge, 100000, L"S/T99999", L"S/T0"},
        {"lines of 100 KB", longLines, 2, L"S/Last", L"S/" + std::wstring(longTitle.begin(), longTitle.end())},
        {"invalid UTF-8", badUtf8, 3, L"W", L"S/\xFFFD\xFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileBytes(served.Path() + L"VT-ABC.txt", c.list));
        std::vector<LPARAM> statuses;
        std::vector<int> events;
        const ULONGLONG start = ::GetTickCount64();
        Fetch(L"file/", statuses, events);
        EXPECT_LT(::GetTickCount64() - start, 20000u);
        EXPECT_EQ(kBothStatuses, statuses);
        EXPECT_TRUE(events.empty());
        ASSERT_EQ(c.books, ServerListCount());
        const C_FileDataMgr& list = context.Store().serverList;
        EXPECT_EQ(c.firstDisplayPath, list.At(0).DisplayPath());
        EXPECT_EQ(c.lastDisplayPath, list.At(c.books - 1).DisplayPath());
    }
}

}  // namespace
