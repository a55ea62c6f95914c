// The engine's start from a window, and its stop when the context goes:
// works that wait give up in time, and a work that never gives up ends the
// process instead of running against a freed context.
#include "Processes.h"
#include "RecordingWindow.h"
#include "ScratchFolder.h"
#include "TestWorks.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_ThreadPool.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/engine/EngineStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Manual reset and not yet set: once signalled, the event stays so for each later wait.
UniqueKernelHandle MakeEvent() { return UniqueKernelHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Carries the name of an event from the parent test to its child through the inherited
// environment.
const wchar_t kStoppingEventVariable[] = L"VYR3_ENGINE_TEST_STOPPING_EVENT";

// How a blocked work learns that the engine stops.
enum class GiveUp { StopSignal, CancelFlag };
// The two places where a work can run: the context's own thread with its queue, or the shared
// pool.
enum class Lane { MainThread, PoolThread };

struct ShutdownCase {
    const char* name;
    Lane lane;
    GiveUp giveUp;
};

}  // namespace

TEST(EngineStart, RunsTheStartWorksAndStartsBothThreads)
{
    // Held by pointer so that the test can destroy the context at a chosen moment and time it.
    auto context = std::make_unique<C_ToolContext>();
    RecordingWindow window(context.get());
    StartEngine(nullptr, *context, window.Handle());

    EXPECT_EQ(context->Window(), window.Handle());
    EXPECT_EQ(C_WorkFactory::Instance().Context(), context.get());
    EXPECT_EQ(C_ThreadPool::Instance().ThreadCount(), 1u);
    ASSERT_NE(context->MainRunable(), nullptr);
    EXPECT_EQ(context->MainThread().Runable(), context->MainRunable());
    // The configuration work reported its start before StartEngine returned.
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue, so the wait below can still receive it. Nothing
    // has pumped messages since StartEngine returned, so this sees what was posted during that
    // call.
    EXPECT_TRUE(::PeekMessageW(&msg, window.Handle(), WM_WORK_STATUS, WM_WORK_STATUS, PM_NOREMOVE));
    ASSERT_TRUE(window.WaitFor(WM_WORK_STATUS, 1, 10000));
    EXPECT_EQ(window.Received(WM_WORK_STATUS)[0].lParam, kStatusLoadConfigStarted);

    // Without a pen a download request queues nothing and leaves the flags.
    context->Certificate().cancel.store(1);
    RequestDownload(*context);
    EXPECT_EQ(context->Certificate().downloadRunning.load(), 0);
    EXPECT_EQ(context->Certificate().cancel.load(), 1);

    // The first device look may still be waiting for drives to mount.
    const DWORD start = ::GetTickCount();
    context.reset();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    EXPECT_LT(::GetTickCount() - start, kEngineStopWaitMs);
    // Pool and factory are shared by the whole process and outlive the context, so its destruction
    // has to stop the pool thread and take its own pointer out of the factory. Later tests rely on
    // this.
    EXPECT_EQ(C_ThreadPool::Instance().ThreadCount(), 0u);
    EXPECT_EQ(C_WorkFactory::Instance().Context(), nullptr);
}

class EngineShutdown : public testing::TestWithParam<ShutdownCase> {};

// Two works are put on one lane: the first occupies its thread and the second waits behind it.
// Destroying the context must release the first through the signal or flag it watches, and drop
// the second without running it.
TEST_P(EngineShutdown, BlockedWorkGivesUpAndWaitingWorksNeverRun)
{
    const ShutdownCase& param = GetParam();
    auto context = std::make_unique<C_ToolContext>();
    RecordingWindow window(context.get());
    StartEngine(nullptr, *context, window.Handle());

    UniqueKernelHandle started = MakeEvent();
    std::atomic<bool> gaveUp{false};
    std::atomic<bool> waitingRan{false};
    // The works must use this reference and not `context`: reset() sets the pointer to null before
    // it deletes the object, so a work running during the stop would go through null.
    C_ToolContext& shared = *context;
    auto blocked = MakeWork([&] {
        ::SetEvent(started.get());
        switch (param.giveUp) {
        case GiveUp::StopSignal:
            // WaitFor returns false on timeout, so `gaveUp` becomes true just when the stop signal
            // ended the wait.
            gaveUp = shared.StopSignal().WaitFor(60000);
            break;
        case GiveUp::CancelFlag:
            // 6000 rounds of 10 ms make the same limit of about 60 seconds as the other branch.
            for (int i = 0; i < 6000 && !gaveUp; ++i) {
                gaveUp = shared.Certificate().cancel.load() != 0;
                ::Sleep(10);
            }
            break;
        }
    });
    auto waiting = MakeWork([&] { waitingRan = true; });
    if (param.lane == Lane::MainThread) {
        context->MainRunable()->Queue().Post(blocked);
        context->MainRunable()->Queue().Post(waiting);
    } else {
        // The pool has a single thread, so the second work cannot start while the first one
        // blocks.
        ASSERT_TRUE(PostToPool(blocked));
        ASSERT_TRUE(PostToPool(waiting));
    }
    // Gives up the test's own references, so that from here the engine alone keeps the works
    // alive.
    blocked.reset();
    waiting.reset();
    // The first work must be running before the stop. If it were still queued it would be dropped
    // like the second, and `gaveUp` would stay false.
    ASSERT_EQ(::WaitForSingleObject(started.get(), 10000), WAIT_OBJECT_0);

    const DWORD start = ::GetTickCount();
    context.reset();
    // Far below the 60 seconds the works are ready to wait, so a stop that merely sat out their
    // timeouts fails here.
    EXPECT_LT(::GetTickCount() - start, 2000u);
    EXPECT_TRUE(gaveUp.load());
    EXPECT_FALSE(waitingRan.load());
}

INSTANTIATE_TEST_SUITE_P(Works, EngineShutdown,
                         testing::Values(ShutdownCase{"MainStopSignal", Lane::MainThread, GiveUp::StopSignal},
                                         ShutdownCase{"MainCancelFlag", Lane::MainThread, GiveUp::CancelFlag},
                                         ShutdownCase{"PoolStopSignal", Lane::PoolThread, GiveUp::StopSignal},
                                         ShutdownCase{"PoolCancelFlag", Lane::PoolThread, GiveUp::CancelFlag}),
                         [](const testing::TestParamInfo<ShutdownCase>& info) { return info.param.name; });

// Raising twice does no harm, and a successful wait does not use the signal up, so several waiting
// works can all see it.
TEST(StopSignal, StaysRaisedOnceRaised)
{
    C_StopSignal signal;
    EXPECT_FALSE(signal.WaitFor(0));
    signal.Raise();
    signal.Raise();
    EXPECT_TRUE(signal.WaitFor(0));
    EXPECT_TRUE(signal.WaitFor(0));
}

// Run only as a child of the test below: the blocked work ignores every
// request to stop, so the context's destruction must end this process.
TEST(EngineShutdownChild, DISABLED_WorkThatNeverGivesUp)
{
    auto context = std::make_unique<C_ToolContext>();
    RecordingWindow window(context.get());
    StartEngine(nullptr, *context, window.Handle());
    UniqueKernelHandle started = MakeEvent();
    UniqueKernelHandle never = MakeEvent();
    C_ToolContext& shared = *context;
    context->MainRunable()->Queue().Post(MakeWork([&] {
        ::SetEvent(started.get());
        ::WaitForSingleObject(never.get(), INFINITE);
        PostStatus(shared, kStatusNoDevice);
    }));
    // Without this wait the context could go while the work is still queued, and there would be no
    // blocked work to end the process for.
    ASSERT_EQ(::WaitForSingleObject(started.get(), 10000), WAIT_OBJECT_0);
    wchar_t eventName[MAX_PATH] = {};
    ASSERT_NE(::GetEnvironmentVariableW(kStoppingEventVariable, eventName, MAX_PATH), 0u);
    UniqueKernelHandle stopping(::OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName));
    ASSERT_TRUE(stopping);
    ::SetEvent(stopping.get());
    context.reset();
    // Reached if the destructor returns. The failure then makes the child exit with 1, which the
    // parent tells apart from the expected 0.
    FAIL() << "the process should have ended while the work was blocked";
}

TEST(EngineShutdown, WorkThatNeverGivesUpEndsTheProcessPromptly)
{
    // The child tells when it destroys its context; the time counts from there.
    const std::wstring eventName = L"VYR3EngineTestStopping-" + std::to_wstring(::GetCurrentProcessId());
    // Created before the child starts, so that its OpenEventW finds the name. The process id keeps
    // test runs side by side from sharing one event.
    UniqueKernelHandle stopping(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(::SetEnvironmentVariableW(kStoppingEventVariable, eventName.c_str()));
    ChildProcess child;
    ASSERT_TRUE(child.Start(OwnPath(), L"--gtest_also_run_disabled_tests "
                                       L"--gtest_filter=EngineShutdownChild.DISABLED_WorkThatNeverGivesUp"));
    ::SetEnvironmentVariableW(kStoppingEventVariable, nullptr);
    // Covers the child's whole start, gtest and engine included, and is kept apart from the stop
    // time measured below.
    ASSERT_EQ(::WaitForSingleObject(stopping.get(), 30000), WAIT_OBJECT_0);
    const DWORD start = ::GetTickCount();
    DWORD code = 1;
    ASSERT_TRUE(child.WaitForExit(20000, &code));
    // The engine's own waiting limit plus 2 seconds for the process to end and be noticed.
    EXPECT_LT(::GetTickCount() - start, kEngineStopWaitMs + 2000);
    EXPECT_EQ(code, 0u) << "1: the context was freed under the work; other codes: a crash";
}
