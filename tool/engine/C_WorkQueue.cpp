/*
 * Two lanes under one mutex, with one condition for added entries and one for taken ones; posters
 * block while their lane is full.
 */
#include "tool/engine/C_WorkQueue.h"

void C_WorkQueue::WaitForRoom(std::unique_lock<std::mutex>& lock, const Lane& lane)
{
    // Tested before the put, so a lane can reach 10001 entries.
    m_entryTaken.wait(lock, [&] { return lane.size() <= kCapacity; });
}

void C_WorkQueue::PostPriority(std::shared_ptr<C_WorkBase> work)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        WaitForRoom(lock, m_priority);
        m_priority.push_front(std::move(work));
    }
    m_entryAdded.notify_all();
}

void C_WorkQueue::Post(std::shared_ptr<C_WorkBase> work)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        WaitForRoom(lock, m_normal);
        m_normal.push_back(std::move(work));
    }
    m_entryAdded.notify_all();
}

std::shared_ptr<C_WorkBase> C_WorkQueue::Take()
{
    std::shared_ptr<C_WorkBase> work;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_entryAdded.wait(lock, [&] { return !m_priority.empty() || !m_normal.empty(); });
        Lane& lane = m_priority.empty() ? m_normal : m_priority;
        work = std::move(lane.front());
        lane.pop_front();
    }
    // Posters of both lanes share this condition; waking just one could pick a poster whose lane
    // is still full.
    m_entryTaken.notify_all();
    return work;
}
