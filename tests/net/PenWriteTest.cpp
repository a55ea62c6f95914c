// The pen's side of a download on a lane of its own: a book is written while
// the next one is fetched, every book's words still arrive in the order of
// the books, and cancel, the tool closing or a pulled pen end a write in
// the middle without leaving anything on the pen.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PenDownload.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "shared/win/UniqueHandle.h"
#include "tool/device/C_FileData.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/download/BookReasons.h"
#include "tool/net/download/C_DownLoadFileWork.h"
#include "tool/net/download/PenWriteLane.h"

namespace {

using Statuses = std::vector<int>;
using Raised = std::vector<std::pair<int, std::wstring>>;

// Big enough that its copy onto the pen lasts well beyond the moment the
// test sees it begin.
constexpr size_t kBigData = 64u << 20;

TEST(PenWriteLane, WritesWhileTheCallerGoesOnAndHoldsLaterWordsUntilTheWriteEnds) {
    std::mutex lock;
    Raised raised;
    const auto record = [&](int code, const std::wstring& text) {
        std::lock_guard<std::mutex> hold(lock);
        raised.push_back({code, text});
    };
    const auto count = [&] {
        std::lock_guard<std::mutex> hold(lock);
        return raised.size();
    };
    PenWriteLane lane([&](int code, const std::wstring& text, const std::wstring&) { record(code, text); });
    UniqueKernelHandle gate(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<DWORD> writer{0};
    std::atomic<bool> secondHanded{false};
    std::atomic<bool> secondHandedDuringFirst{true};

    lane.Hand([&] {
        writer = ::GetCurrentThreadId();
        ::WaitForSingleObject(gate.get(), 30000);
        record(27, L"A");  // the written book's own word, raised during its write
        secondHandedDuringFirst = secondHanded.load();
    });
    // Hand came back while the write waits: the caller fetches the next book.
    lane.RaiseInOrder(24, L"B", L"");
    EXPECT_EQ(0u, count()) << "a later book's word came before the word of the book being written";
    std::atomic<bool> handing{false};
    std::thread second([&] {
        handing = true;
        lane.Hand([&] { record(0, L"C written"); });
        secondHanded = true;
    });
    ASSERT_TRUE(WaitUntil(10000, [&] { return handing.load(); }));
    ::SetEvent(gate.get());
    second.join();
    lane.Wait();

    EXPECT_NE(::GetCurrentThreadId(), writer.load());
    EXPECT_FALSE(secondHandedDuringFirst.load()) << "a second book was handed over while the first was written";
    EXPECT_EQ((Raised{{27, L"A"}, {24, L"B"}, {0, L"C written"}}), raised);
    // No write in hand: a word goes at once.
    lane.RaiseInOrder(24, L"D", L"");
    EXPECT_EQ(4u, count());
}

class PenWrite : public PenDownload {};

// Book A fails only at the end of its write (a folder holds its name on the
// pen); book B is missing on the server, and its fetch fails while A is
// still being written: the window still hears of A first.
TEST_F(PenWrite, WordsFollowTheOrderOfTheBooksWhileABookIsWritten) {
    const std::string header = BookPartContent("header", "A", 700);
    Serve(L"a.bhd", header);
    Serve(L"a.bda", BookPartContent("data", "A", kBigData));
    Select(Served(L"a"), std::to_wstring(header.size() + kBigData), L"x/A");
    Select(Served(L"b"), L"800", L"x/B");
    ASSERT_TRUE(::CreateDirectoryW((pen / L"VYR").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(OnPen(L"A").c_str(), nullptr));
    Download();
    EXPECT_EQ((ReceivedEvents{{kEventCreateFileFailed, L"x/A"}, {kEventBookIncomplete, L"x/B"}}), window.Events());
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_FALSE(FileExists(OnPen(L"A") + L".part"));
}

enum class StopBy { Cancel, ToolClosing, PenPulled };

class StopDuringPenWrite : public PenWrite, public testing::WithParamInterface<StopBy> {};

// The stop comes once the big book's copy onto the pen has begun: the copy
// ends within a second, no part of it stays on the pen, and every book not
// on the pen is named with the reason (except when the tool closes, which
// nobody reads any more).
TEST_P(StopDuringPenWrite, EndsTheWriteWithinASecondAndNamesTheBooksLeft) {
    const StopBy by = GetParam();
    const std::string header = BookPartContent("header", "Big", 700);
    Serve(L"big.bhd", header);
    Serve(L"big.bda", BookPartContent("data", "Big", kBigData));
    Serve(L"small.bhd", BookPartContent("header", "Small", 700));
    Serve(L"small.bda", BookPartContent("data", "Small", 600));
    const int32_t bigSize = static_cast<int32_t>(header.size() + kBigData);
    Select(Served(L"big"), std::to_wstring(bigSize), L"语文/Big");
    Select(Served(L"small"), L"1300", L"语文/Small");
    const std::wstring part = OnPen(L"Big") + L".part";
    ULONGLONG asked = 0;
    ULONGLONG goneAt = 0;
    ULONGLONG endedAt = 0;
    window.OnStatus([&](int status) {
        if (status == kStatusDeviceGone) goneAt = ::GetTickCount64();
        if (status == kStatusDownloadEnded) endedAt = ::GetTickCount64();
        if (asked != 0 || status != kStatusDownloadProgress || Selected(0).BytesReceived() < bigSize) return;
        // The last piece has arrived: the copy begins once the lane has the book.
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        while (!FileExists(part) && ::GetTickCount64() < deadline) ::Sleep(1);
        switch (by) {
        case StopBy::Cancel: context.Certificate().cancel.store(1); break;
        case StopBy::ToolClosing: context.StopSignal().Raise(); break;
        case StopBy::PenPulled: drive.Remove(); break;
        }
        asked = ::GetTickCount64();
    });
    Download();
    ASSERT_NE(0u, asked) << "the copy never began";
    ASSERT_NE(0u, endedAt);
    std::cout << "[ figure ] stop to end of the run: " << endedAt - asked << " ms";
    if (goneAt != 0) std::cout << ", pull to status 30: " << (goneAt > asked ? goneAt - asked : 0) << " ms";
    std::cout << std::endl;
    EXPECT_LT(endedAt - asked, 1000u);
    // A pen that went cannot have the part removed: the next reading of the
    // pen does that (PenBooks).
    if (by != StopBy::PenPulled) {
        EXPECT_FALSE(FileExists(part));
    }
    EXPECT_FALSE(FileExists(OnPen(L"Big")));
    EXPECT_FALSE(FileExists(OnPen(L"Small")));
    EXPECT_LT(Selected(0).Progress(), 100.0f);

    const std::vector<std::wstring> left = {L"语文/Big", L"语文/Small"};
    ReceivedEvents named;
    for (const std::wstring& title : left) named.push_back({kEventBookIncomplete, title});
    switch (by) {
    case StopBy::Cancel:
        EXPECT_EQ((Statuses{kStatusDownloadStarted, kStatusDownloadCancelled, kStatusDownloadEnded}), window.Milestones());
        EXPECT_EQ(named, window.Events());
        EXPECT_EQ(std::vector<std::wstring>(2, CancelledBookReason()), window.EventDetails());
        break;
    case StopBy::ToolClosing:
        EXPECT_EQ((Statuses{kStatusDownloadStarted, kStatusDownloadEnded}), window.Milestones());
        EXPECT_EQ(ReceivedEvents{}, window.Events());
        break;
    case StopBy::PenPulled:
        EXPECT_EQ((Statuses{kStatusDownloadStarted, kStatusDeviceGone, kStatusDownloadEnded}), window.Milestones());
        EXPECT_LT(goneAt - asked, 500u) << "the write went on after the pen was pulled";
        EXPECT_EQ(named, window.Events());
        EXPECT_EQ(std::vector<std::wstring>(2, PenGoneBookReason()), window.EventDetails());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(PenWrite, StopDuringPenWrite,
                         testing::Values(StopBy::Cancel, StopBy::ToolClosing, StopBy::PenPulled),
                         [](const testing::TestParamInfo<StopBy>& info) {
                             switch (info.param) {
                             case StopBy::Cancel: return "Cancel";
                             case StopBy::ToolClosing: return "ToolClosing";
                             default: return "PenPulled";
                             }
                         });

// A download that the pen's going ends before it began (the pen went while
// Download was pressed) names every ticked book all the same.
TEST_F(PenWrite, ARunThatFindsThePenGoneNamesEveryBook) {
    Select(Served(L"a"), L"800", L"x/A");
    Select(Served(L"b"), L"800", L"x/B");
    ASSERT_TRUE(drive.Remove());
    context.Certificate().cancel.store(0);
    context.Certificate().downloadRunning.store(1);
    window.Clear();
    // As a download work queued behind a removal runs: at once, on this thread.
    C_DownLoadFileWork(&context).Execute();
    ASSERT_TRUE(window.WaitForStatus(kStatusDownloadEnded, 1, 10000));
    EXPECT_EQ((Statuses{kStatusDownloadStarted, kStatusDeviceGone, kStatusDownloadEnded}), window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"x/A"}, {kEventBookIncomplete, L"x/B"}}), window.Events());
}

}  // namespace
