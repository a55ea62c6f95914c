// The book file download against a server that breaks off, stalls,
// redirects or answers oddly: the events of the failed book, nothing on the
// pen and no final file in the temporary folder where the transfer broke,
// and the run going on with the next book.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogWatch.h"
#include "PenDownload.h"
#include "tool/engine/EngineDispatch.h"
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

// What arrived is kept through every answer that brings nothing new: a body
// cut after 20,000 bytes whose retry meets "503 Service Unavailable", then a
// run whose connection is dropped without an answer. The third run asks only
// for the rest, and the pen gets the whole book.
TEST_F(BookServerFaults, FailuresThatBringNothingNewKeepThePart) {
    context.Store().selectionList.Clear();
    Select(L"datasequence/cut20000,503,drop,serve/" + Served(L"book"), std::to_wstring(header.size() + data.size()),
           L"语文/Book");
    LogWatch requests(L"VYR3_SCRIPTED_LOG_WIN");
    ASSERT_TRUE(requests.Usable());
    const auto part = [this] { return Temp(L"Book.bda.tmp"); };

    // The dropped connection fails the request's sending too.
    const std::vector<std::pair<const char*, ReceivedEvents>> runs = {
        {"cut, then 503", {{kEventBookIncomplete, L"语文/Book"}}},
        {"dropped", {{kEventRequestFailed, L"语文/Book"}, {kEventBookIncomplete, L"语文/Book"}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.first);
        Download();
        EXPECT_EQ(run.second, window.Events());
        EXPECT_EQ(20000u, FileSizeOf(part()));
        EXPECT_TRUE(FileExists(part() + L".validator"));
        EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen.Path()));
    }
    Download();
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Book")));
    EXPECT_FALSE(FileExists(part()));
    EXPECT_EQ((std::vector<std::string>{"-", "bytes=20000-", "bytes=20000-", "bytes=20000-"}),
              RangesAskedFor(requests, L"book.bda"));
}

// A 206 answer is appended only when it continues the part exactly: it starts
// right behind it, ends at the file's last byte and names the size the first
// answer announced. Any other is given up for the whole file, once.
TEST_F(BookServerFaults, RangesThatDoNotFitThePartStartTheFileOver) {
    for (const wchar_t* misfit : {L"wrongstart", L"short", L"long"}) {
        SCOPED_TRACE(testing::Message() << misfit);
        DeleteTree(pen / L"VYR");
        DeleteTree(Temp(L""));
        context.Store().selectionList.Clear();
        Select(L"datasequence/cut20000," + std::wstring(misfit) + L",serve/" + Served(L"book"),
               std::to_wstring(header.size() + data.size()), L"语文/Book");
        LogWatch requests(L"VYR3_SCRIPTED_LOG_WIN");
        ASSERT_TRUE(requests.Usable());
        Download();
        EXPECT_EQ(ReceivedEvents{}, window.Events());
        EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Book")));
        EXPECT_EQ((std::vector<std::string>{"-", "bytes=20000-", "-"}), RangesAskedFor(requests, L"book.bda"));
    }
}

// Cancel, or a pulled pen, is answered within a second also while a request
// waits for a server that accepted it and never answers; the part stays.
TEST_F(BookServerFaults, StopIsAnsweredWhileTheServerIsSilent) {
    for (const char* stop : {"cancel", "pen pulled"}) {
        SCOPED_TRACE(stop);
        context.Store().selectionList.Clear();
        Select(L"stall/0/forever/" + Served(L"book"), L"60700", L"语文/Book");
        window.Clear();
        RequestDownload(context);
        ASSERT_TRUE(window.WaitForStatus(kStatusDownloadStarted, 1, 15000));
        // The request has reached the server and waits there.
        window.PumpFor(1500);
        const ULONGLONG asked = ::GetTickCount64();
        if (std::string(stop) == "cancel") {
            context.Certificate().cancel.store(1);
        } else {
            ASSERT_TRUE(drive.Remove());
        }
        ASSERT_TRUE(window.WaitForStatus(kStatusDownloadEnded, 1, 15000));
        EXPECT_LT(::GetTickCount64() - asked, 1000u);
        EXPECT_EQ((std::vector<int>{kStatusDownloadStarted,
                                    std::string(stop) == "cancel" ? kStatusDownloadCancelled : kStatusDeviceGone,
                                    kStatusDownloadEnded}),
                  window.Milestones());
        // The book that did not reach the pen is named.
        EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"语文/Book"}}), window.Events());
        if (std::string(stop) != "cancel") break;
    }
}

}  // namespace
