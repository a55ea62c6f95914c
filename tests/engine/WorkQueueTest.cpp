// The blocking two-lane queue: orders, blocking takes, the capacity bound.
#include "TestWorks.h"
#include "tool/engine/C_WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

// Checks the queue by the identity of the works it hands back, and its blocking by whether a call
// on another thread finishes within a time limit. The works made here do nothing, since only their
// pointers are compared. A short wait that times out shows that a call blocks, and a ten-second
// one gives a released call ample time to finish. The last test executes its works instead, to
// count them.
std::vector<std::shared_ptr<C_WorkBase>> MakeWorks(size_t count)
{
    std::vector<std::shared_ptr<C_WorkBase>> works;
    for (size_t i = 0; i < count; ++i) works.push_back(MakeWork([] {}));
    return works;
}

}  // namespace

TEST(WorkQueue, PriorityLaneIsLastInFirstOutAndServedFirst)
{
    C_WorkQueue queue;
    const auto works = MakeWorks(5);
    queue.Post(works[0]);
    queue.Post(works[1]);
    queue.Post(works[2]);
    queue.PostPriority(works[3]);
    queue.PostPriority(works[4]);

    // Works 3 and 4 went to the priority lane, so they come out as 4, 3. Only then does the normal
    // lane give 0, 1, 2 in posting order.
    EXPECT_EQ(queue.Take(), works[4]);
    EXPECT_EQ(queue.Take(), works[3]);
    EXPECT_EQ(queue.Take(), works[0]);
    EXPECT_EQ(queue.Take(), works[1]);
    EXPECT_EQ(queue.Take(), works[2]);
}

TEST(WorkQueue, TakeBlocksUntilAnEntryIsPut)
{
    C_WorkQueue queue;
    // The async policy forces a separate thread. A deferred call would not start, and wait_for
    // would report deferred instead of timeout.
    auto taken = std::async(std::launch::async, [&] { return queue.Take(); });
    EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    const auto work = MakeWork([] {});
    queue.Post(work);
    ASSERT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(taken.get(), work);
}

// The parameter picks the lane under test: true for priority, false for normal.
class WorkQueueCapacity : public testing::TestWithParam<bool> {};

TEST_P(WorkQueueCapacity, LaneTakesOneMoreThanCapacityThenWaitsForATake)
{
    const bool priority = GetParam();
    C_WorkQueue queue;
    auto put = [&](std::shared_ptr<C_WorkBase> work) {
        if (priority) {
            queue.PostPriority(std::move(work));
        } else {
            queue.Post(std::move(work));
        }
    };
    // Up to 10001 entries the puts never wait.
    for (uint32_t i = 0; i <= C_WorkQueue::kCapacity; ++i) put(MakeWork([] {}));

    const auto extra = MakeWork([] {});
    auto blockedPut = std::async(std::launch::async, [&] { put(extra); });
    EXPECT_EQ(blockedPut.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

    // The extra work is still outside the lane, so Take must return another one. The place this
    // frees lets the blocked put finish.
    EXPECT_NE(queue.Take(), extra);
    ASSERT_EQ(blockedPut.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // The lane is full again; the other lane is bounded on its own.
    auto otherPut = std::async(std::launch::async, [&] {
        if (priority) {
            queue.Post(MakeWork([] {}));
        } else {
            queue.PostPriority(MakeWork([] {}));
        }
    });
    EXPECT_EQ(otherPut.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

INSTANTIATE_TEST_SUITE_P(BothLanes, WorkQueueCapacity, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "PriorityLane" : "NormalLane";
                         });

TEST(WorkQueue, ManyPuttersAndTakersLoseNothing)
{
    C_WorkQueue queue;
    std::atomic<int> executed{0};
    // Two putters post 4000 works in all, below the 10001 a lane holds, so capacity never makes
    // them wait.
    constexpr int kPerThread = 2000;
    std::vector<std::thread> threads;
    for (int putter = 0; putter < 2; ++putter) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) queue.Post(MakeWork([&] { ++executed; }));
        });
    }
    for (int taker = 0; taker < 2; ++taker) {
        threads.emplace_back([&] {
            // Takes and puts match exactly, 4000 each. A lost entry would leave a taker blocked in
            // Take and the joins below would not return.
            for (int i = 0; i < kPerThread; ++i) queue.Take()->Execute();
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(executed.load(), 2 * kPerThread);
}
