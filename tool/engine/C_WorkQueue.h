#pragma once
// The blocking queue of a worker thread: a priority lane served first and
// last-in first-out, and a normal lane served first-in first-out. Each lane
// accepts puts while it holds at most `kCapacity` entries.
#include "tool/engine/C_WorkBase.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class C_WorkQueue {
public:
    static constexpr std::uint32_t kCapacity = 10000;

    void PostPriority(std::shared_ptr<C_WorkBase> work);
    void Post(std::shared_ptr<C_WorkBase> work);
    // Blocks until either lane holds an entry.
    std::shared_ptr<C_WorkBase> Take();

private:
    using Lane = std::deque<std::shared_ptr<C_WorkBase>>;
    void WaitForRoom(std::unique_lock<std::mutex>& lock, const Lane& lane);

    Lane m_priority;
    Lane m_normal;
    std::mutex m_lock;
    std::condition_variable m_entryAdded;
    std::condition_variable m_entryTaken;
};
