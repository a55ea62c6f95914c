// What a request for a download answers, and the count of device works on
// which "the pen is being read" rests, on the real engine threads.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>

#include "RecordingWindow.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/DeviceNoticeWork.h"
#include "tool/engine/EngineDispatch.h"

namespace {

class CountingWork : public C_WorkBase {
public:
    explicit CountingWork(int& runs) : m_runs(runs) {}
    void Execute() override { ++m_runs; }

private:
    int& m_runs;
};

}  // namespace

TEST(DownloadRequest, ThePenIsBeingReadUntilTheDeviceWorkEnded)
{
    auto context = std::make_unique<C_ToolContext>();
    RecordingWindow window(context.get());
    StartEngine(nullptr, *context, window.Handle());

    // The first look for a pen waits for the drives to mount before it ends.
    EXPECT_EQ(1, context->DeviceWorksWaiting().load());
    EXPECT_EQ(DownloadRequest::PenBeingRead, RequestDownload(*context));
    OnDeviceArrival(*context);
    OnDeviceRemoval(*context);
    EXPECT_EQ(3, context->DeviceWorksWaiting().load());
    EXPECT_EQ(DownloadRequest::PenBeingRead, DownloadRefusal(*context));

    // Each work ends with "no pen" here: three times status 6.
    const auto noPen = [&] {
        size_t count = 0;
        for (const ReceivedMessage& message : window.Received(WM_WORK_STATUS))
            if (message.lParam == kStatusNoDevice) ++count;
        return count;
    };
    const DWORD start = ::GetTickCount();
    while ((noPen() < 3 || context->DeviceWorksWaiting().load() != 0) && ::GetTickCount() - start < 30000)
        window.PumpFor(20);
    EXPECT_EQ(0, context->DeviceWorksWaiting().load());
    EXPECT_EQ(DownloadRequest::NoPen, RequestDownload(*context));
    EXPECT_EQ(0, context->Certificate().downloadRunning.load());

    // A download asked for earlier has not ended: nothing is queued twice.
    context->Certificate().downloadRunning.store(1);
    context->Certificate().cancel.store(1);
    EXPECT_EQ(DownloadRequest::AlreadyRunning, RequestDownload(*context));
    EXPECT_EQ(1, context->Certificate().cancel.load()) << "a refused request clears no cancel";
    context->Certificate().downloadRunning.store(0);
    context.reset();
}

TEST(DeviceNoticeWork, CountsFromQueueingUntilItRanOrWasDropped)
{
    std::atomic<int> waiting{0};
    int runs = 0;
    {
        DeviceNoticeWork ran(std::make_shared<CountingWork>(runs), waiting);
        auto dropped = std::make_unique<DeviceNoticeWork>(std::make_shared<CountingWork>(runs), waiting);
        EXPECT_EQ(2, waiting.load());
        ran.Execute();
        EXPECT_EQ(1, runs);
        EXPECT_EQ(1, waiting.load());
        dropped.reset();
        EXPECT_EQ(0, waiting.load());
    }
    EXPECT_EQ(0, waiting.load()) << "a work that ran is counted out once";
    EXPECT_EQ(1, runs);
}
