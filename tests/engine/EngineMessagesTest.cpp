// Works report to a real window: status messages, and one event message per
// queued event, in order. The factory makes works by kind.
#include "RecordingWindow.h"
#include "tool/device/C_DeviceArriveWork.h"
#include "tool/device/C_DeviceRemoveCompleteWork.h"
#include "tool/device/C_LoadFilesFromDeviceWork.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/engine/WorkKind.h"
#include "tool/net/http/C_CheckNetWork.h"
#include "tool/net/download/C_DownLoadFileWork.h"
#include "tool/net/download/C_DownLoadVIAListFileWork.h"
#include "tool/net/config/C_LoadConfigWork.h"
#include "tool/net/config/C_LoadToolConfigWork.h"
#include "tool/update/C_CheckToolNewVersionWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

// The worker is joined before this thread handles any message, so PostStatus must post and return.
// If it waited for the window to answer, the join would never end.
TEST(EngineMessages, StatusCodesArriveAsPostedFromAWorker)
{
    C_ToolContext context;
    RecordingWindow window(&context);
    context.SetWindow(window.Handle());

    std::thread worker([&] {
        PostStatus(context, kStatusDeviceChangeSeen);
        PostStatus(context, kStatusNoDevice);
    });
    worker.join();

    ASSERT_TRUE(window.WaitFor(WM_WORK_STATUS, 2, 10000));
    const auto received = window.Received(WM_WORK_STATUS);
    ASSERT_EQ(received.size(), 2u);
    // The code travels in lParam; wParam stays 0.
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].lParam, kStatusDeviceChangeSeen);
    EXPECT_EQ(received[1].lParam, kStatusNoDevice);
}

TEST(EngineMessages, OneEventMessagePerEventInTheOrderRaised)
{
    C_ToolContext context;
    RecordingWindow window(&context);
    context.SetWindow(window.Handle());

    // One code appears twice and one text is empty: events must be neither merged nor dropped for
    // that.
    const std::vector<std::pair<int, std::wstring>> events = {
        {kEventBookListFetchFailed, L"K1.txt"},
        {kEventRequestFailed, L"https://localhost/书/K1.txt"},
        {kEventBookListFetchFailed, L""},
        {kEventCreateFolderFailed, L"E:\\VYR"},
    };
    std::thread worker([&] {
        for (const auto& event : events) {
            auto message = MakeEventMessage(event.first);
            // An empty text is passed as null, which SetText must take as no text: the third event
            // is expected back with an empty string.
            message->SetText(event.second.empty() ? nullptr : event.second.c_str());
            PostEvent(context, message);
        }
    });
    worker.join();

    ASSERT_TRUE(window.WaitFor(WM_WORK_EVENT, events.size(), 10000));
    // WaitFor stops as soon as four messages are in. The extra 100 ms let a surplus one arrive,
    // which the size check would then catch.
    window.PumpFor(100);
    const auto received = window.Received(WM_WORK_EVENT);
    ASSERT_EQ(received.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(received[i].wParam, 0u);
        // The message carries no data of its own. The window takes the oldest queued event for
        // each message, so the two orders must agree for message and event to match.
        EXPECT_EQ(received[i].lParam, 0);
        EXPECT_TRUE(received[i].hadEvent);
        EXPECT_EQ(received[i].eventCode, events[i].first);
        EXPECT_EQ(received[i].eventText, events[i].second);
    }
    // The window took one event per message, so four messages must have emptied the queue.
    EXPECT_EQ(PopEvent(context), nullptr);
}

TEST(EngineMessages, NewEventMessageHasTheCodeAndAnEmptyText)
{
    auto message = MakeEventMessage(kEventBookIncomplete);
    EXPECT_EQ(message->Code(), kEventBookIncomplete);
    EXPECT_TRUE(message->Text().empty());
    EXPECT_TRUE(message->Detail().empty());
}

TEST(EngineMessages, RaisedEventsCarryTheirDetailLine)
{
    C_ToolContext context;
    RecordingWindow window(&context);
    context.SetWindow(window.Handle());
    std::thread worker([&] {
        RaiseEvent(context, kEventBookIncomplete, L"语文/A", L"原因：服务器回答 HTTP 404 Not Found");
        // Leaves the detail out right after an event that had one: it must come back empty, not
        // with the earlier line.
        RaiseEvent(context, kEventBookIncomplete, L"语文/B");
    });
    worker.join();

    ASSERT_TRUE(window.WaitFor(WM_WORK_EVENT, 2, 10000));
    const auto received = window.Received(WM_WORK_EVENT);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].eventText, L"语文/A");
    EXPECT_EQ(received[0].eventDetail, L"原因：服务器回答 HTTP 404 Not Found");
    EXPECT_EQ(received[1].eventText, L"语文/B");
    EXPECT_TRUE(received[1].eventDetail.empty());
}

namespace {

// True when the work is a `Work` or derived from it; a null pointer gives false. Its instances
// serve as the checks in the table of kinds.
template <class Work>
bool IsA(const std::shared_ptr<C_WorkBase>& work)
{
    return dynamic_cast<Work*>(work.get()) != nullptr;
}

struct KindCase {
    int kind;
    std::function<bool(const std::shared_ptr<C_WorkBase>&)> isExpected;
};

// Kinds are given as plain numbers, so renumbering one makes this fail even where the code uses
// the names throughout. 7 is a gap inside the range and must give null, just like values past the
// end and negative ones.
void ExpectEveryKnownKind(const C_WorkFactory& factory)
{
    const std::vector<KindCase> known = {
        {0, IsA<C_LoadToolConfigWork>},     {1, IsA<C_LoadConfigWork>},
        {2, IsA<C_CheckNetWork>},           {3, IsA<C_DeviceArriveWork>},
        {4, IsA<C_DeviceRemoveCompleteWork>}, {5, IsA<C_DownLoadVIAListFileWork>},
        {6, IsA<C_DownLoadFileWork>},       {8, IsA<C_LoadFilesFromDeviceWork>},
        {9, IsA<C_CheckToolNewVersionWork>},
    };
    for (const auto& entry : known) {
        const auto work = factory.Create(entry.kind);
        // A failed ASSERT leaves this helper alone, not the calling test, which goes on with its
        // next check.
        ASSERT_NE(work, nullptr) << "kind " << entry.kind;
        EXPECT_TRUE(entry.isExpected(work)) << "kind " << entry.kind;
    }
    for (int kind : {7, 10, 11, 1000, -1}) EXPECT_EQ(factory.Create(kind), nullptr) << "kind " << kind;
}

}  // namespace

// The factory is one object for the whole process. The first check therefore needs earlier tests
// to have destroyed their contexts, and the inner block ends this test's context before the last
// check.
TEST(WorkFactory, MakesEveryKnownKindAndNothingElse)
{
    C_WorkFactory& factory = C_WorkFactory::Instance();
    EXPECT_EQ(factory.Create(kLoadToolConfigWork), nullptr) << "no context given yet";

    {
        C_ToolContext context;
        factory.SetContext(&context);
        ExpectEveryKnownKind(factory);
    }
    EXPECT_EQ(factory.Context(), nullptr) << "a context takes itself out of the factory as it goes";
}
