// The book file download against a server that breaks off, stalls,
// redirects or answers oddly: the events of the failed book, nothing on the
// pen and no final file in the temporary folder where the transfer broke,
// and the run going on with the next book.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PenDownload.h"
#include "tool/engine/WorkMessages.h"

namespace {

class BookServerFaults : public PenDownload {
protected:
    void SetUp() override {
        PenDownload::SetUp();
        Serve(L"book.bhd", header);
        Serve(L"book.bda", data);
        Serve(L"after.bhd", BookBytes("after header", 700));
        Serve(L"after.bda", BookBytes("after data", 3000));
        UseServer(ScriptedUrl(L"/"));
    }

    // Selects the book through the scripted server's answer `how` (a path
    // prefix ending in "/"), then a good book that must still arrive.
    void SelectThrough(const std::wstring& how) {
        context.Store().selectionList.Clear();
        Select(how + Served(L"book"), std::to_wstring(header.size() + data.size()), L"语文/Book");
        Select(L"file/" + Served(L"after"), L"3700", L"语文/After");
    }

    // One round of several in a test: the pen and the temporary folder start empty.
    void DownloadAfresh(const std::wstring& how) {
        DeleteTree(pen / L"VYR");
        DeleteTree(Temp(L""));
        SelectThrough(how);
        Download();
    }

    void ExpectOnlyTheGoodBookWritten() {
        EXPECT_EQ(std::vector<std::wstring>{L"VYR\\After.via"}, FilesBelow(pen.Path()));
        EXPECT_FALSE(FileExists(Temp(L"Book.bda")));
        EXPECT_FALSE(FileExists(Temp(L"Book.bda.tmp")));
        EXPECT_LT(Selected(0).Progress(), 100.0f);
        EXPECT_EQ(100.0f, Selected(1).Progress());
    }

    const std::string header = BookBytes("header", 700);
    const std::string data = BookBytes("data", 60000);
};

TEST_F(BookServerFaults, BrokenTransfersFailTheBookAndTheRunGoesOn) {
    struct Case {
        const wchar_t* how;
        ReceivedEvents events;
    } cases[] = {
        {L"cutafter/300/", {{kEventBookIncomplete, L"语文/Book"}}},        // inside the header
        {L"cutafter/20000/", {{kEventBookIncomplete, L"语文/Book"}}},      // inside the data
        {L"stall/20000/1500/", {{kEventBookIncomplete, L"语文/Book"}}},  // a stall that ends in a cut
        // inside the status line
        {L"headcut/10/", {{kEventRequestFailed, L"headcut/10/" + Served(L"book")}, {kEventBookIncomplete, L"语文/Book"}}},
        {L"status/500/", {{kEventBookIncomplete, L"语文/Book"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how);
        DownloadAfresh(c.how);
        EXPECT_EQ(kCompleteRun, window.Milestones());
        EXPECT_EQ(c.events, window.Events());
        ExpectOnlyTheGoodBookWritten();
    }
}

// WinHTTP under Wine takes a chunked body cut inside a chunk, and a response
// head cut inside a header line, for whole answers (Windows reports both as
// failed reads): the work cannot tell them from short files, and the run
// ends as for any book.
TEST_F(BookServerFaults, CutsThePlatformCannotSeeEndTheRunNormally) {
    for (const wchar_t* how : {L"chunkedcut/20000/", L"headcut/40/"}) {
        SCOPED_TRACE(testing::Message() << how);
        DownloadAfresh(how);
        EXPECT_EQ(kCompleteRun, window.Milestones());
        EXPECT_TRUE(FileExists(OnPen(L"After")));
    }
}

// A server that stops sending in the middle of the data holds the run only
// for the client's receive time-out (15 s) of each of the three tries of a
// cut transfer, two seconds apart.
TEST_F(BookServerFaults, StalledDataEndsWithTheReceiveTimeout) {
    SelectThrough(L"stall/20000/forever/");
    const ULONGLONG start = ::GetTickCount64();
    Download(150000);
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"语文/Book"}}), window.Events());
    ExpectOnlyTheGoodBookWritten();
    EXPECT_GE(elapsed, 3 * 10000u);
    EXPECT_LT(elapsed, 3 * 30000u);
}

TEST_F(BookServerFaults, RedirectsAndContentTypesDoNotMatter) {
    for (const wchar_t* how : {L"redirect/301/file/", L"redirect/302/file/", L"typed/text_html/"}) {
        SCOPED_TRACE(testing::Message() << how);
        DownloadAfresh(how);
        EXPECT_EQ(kCompleteRun, window.Milestones());
        EXPECT_EQ(ReceivedEvents{}, window.Events());
        EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Book")));
        EXPECT_TRUE(FileExists(OnPen(L"After")));
    }
}

// An empty header is shorter than a book header: the pen file cannot be made.
TEST_F(BookServerFaults, EmptyAnswersWriteNoBook) {
    context.Store().selectionList.Clear();
    Select(L"empty/" + Served(L"book"), L"60700", L"语文/Book");
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventCreateFileFailed, L"语文/Book"}}), window.Events());
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
}

}  // namespace
