// The runables on real threads, and the one-thread pool.
#include "TestWorks.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_MainRunable.h"
#include "tool/engine/C_PoolRunable.h"
#include "tool/engine/C_Thread.h"
#include "tool/engine/C_ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Each test holds a worker thread at a known point with the manual-reset events made here, then
// checks what Stop, Join and posting do. The runable tests fill the queue before C_Thread starts,
// so the order of the works is settled before anything runs. Results are read only after a join or
// a done event, when the works that write them have finished. The pool test goes through the
// shared C_ThreadPool instance and leaves it stopped.
UniqueKernelHandle MakeEvent() { return UniqueKernelHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

// The runable's queue: both runables expose the same kind.
template <class Runable>
class RunableTest : public testing::Test {};

using RunableTypes = testing::Types<C_MainRunable, C_PoolRunable>;
TYPED_TEST_SUITE(RunableTest, RunableTypes);

}  // namespace

TYPED_TEST(RunableTest, StopEndsTheLoopAndWaitingWorksNeverRun)
{
    auto runable = std::make_shared<TypeParam>();
    UniqueKernelHandle started = MakeEvent();
    UniqueKernelHandle release = MakeEvent();
    std::atomic<int> waitingRan{0};
    runable->Queue().Post(MakeWork([&] {
        ::SetEvent(started.get());
        ::WaitForSingleObject(release.get(), 10000);
    }));
    runable->Queue().Post(MakeWork([&] { ++waitingRan; }));
    runable->Queue().Post(MakeWork([&] { ++waitingRan; }));

    C_Thread thread;
    ASSERT_TRUE(thread.Start(runable));
    ASSERT_EQ(::WaitForSingleObject(started.get(), 10000), WAIT_OBJECT_0);
    // Stop comes while the first work is still held. If release were set first, the loop could
    // take the waiting works before it was told to end.
    runable->Stop();
    ::SetEvent(release.get());

    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(waitingRan.load(), 0);
}

TYPED_TEST(RunableTest, DeviceWorkPutAtTheFrontRunsBeforeWaitingWorks)
{
    auto runable = std::make_shared<TypeParam>();
    UniqueKernelHandle release = MakeEvent();
    std::mutex lock;
    std::vector<int> order;
    auto record = [&](int id) {
        // The id is captured by value because record's parameter is gone by the time the work
        // runs.
        return MakeWork([&, id] {
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(id);
        });
    };
    runable->Queue().Post(MakeWork([&] { ::WaitForSingleObject(release.get(), 10000); }));
    runable->Queue().Post(record(1));
    runable->Queue().Post(record(2));
    runable->Queue().Post(record(3));
    // This lands ahead of even the gate work, so 0 is recorded before the wait on release, and 1,
    // 2, 3 after it.
    runable->Queue().PostPriority(record(0));
    UniqueKernelHandle done = MakeEvent();
    runable->Queue().Post(MakeWork([&] { ::SetEvent(done.get()); }));

    C_Thread thread;
    ASSERT_TRUE(thread.Start(runable));
    ::SetEvent(release.get());
    ASSERT_EQ(::WaitForSingleObject(done.get(), 10000), WAIT_OBJECT_0);
    runable->Stop();
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Thread, JoinIsBoundedWhileTheBodyRuns)
{
    auto runable = std::make_shared<C_MainRunable>();
    UniqueKernelHandle started = MakeEvent();
    UniqueKernelHandle release = MakeEvent();
    runable->Queue().Post(MakeWork([&] {
        ::SetEvent(started.get());
        ::WaitForSingleObject(release.get(), 10000);
    }));
    C_Thread thread;
    ASSERT_TRUE(thread.Start(runable));
    ASSERT_EQ(::WaitForSingleObject(started.get(), 10000), WAIT_OBJECT_0);
    runable->Stop();
    // The body is still waiting for release, so the 100 ms run out. A failed Join leaves the
    // thread joinable, as the second call shows.
    EXPECT_FALSE(thread.Join(100));
    ::SetEvent(release.get());
    EXPECT_TRUE(thread.Join(10000));
    EXPECT_EQ(thread.Runable(), runable);
}

TEST(ThreadPool, HasExactlyOneThreadThatRunsEveryWork)
{
    C_ThreadPool& pool = C_ThreadPool::Instance();
    pool.Init();
    // A repeated Init must not add a second thread.
    pool.Init();
    EXPECT_EQ(pool.ThreadCount(), 1u);

    std::mutex lock;
    std::set<DWORD> threadIds;
    UniqueKernelHandle done = MakeEvent();
    constexpr int kWorks = 20;
    std::atomic<int> ran{0};
    for (int i = 0; i < kWorks; ++i) {
        ASSERT_TRUE(pool.Post(MakeWork([&] {
            {
                std::lock_guard<std::mutex> guard(lock);
                threadIds.insert(::GetCurrentThreadId());
            }
            // The id is inserted before the count rises, so when the twentieth work sets the event
            // the set is complete and can be read without the lock.
            if (++ran == kWorks) ::SetEvent(done.get());
        })));
    }
    ASSERT_EQ(::WaitForSingleObject(done.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(threadIds.size(), 1u);
    // The works must not have run inline on the posting thread.
    EXPECT_EQ(threadIds.count(::GetCurrentThreadId()), 0u);

    pool.Stop();
    // Join takes a deadline in GetTickCount time here, whereas C_Thread::Join takes a duration.
    ASSERT_TRUE(pool.Join(::GetTickCount() + 10000));
    EXPECT_EQ(pool.ThreadCount(), 0u);
    EXPECT_FALSE(pool.Post(MakeWork([] {})));
}
