/*
 * Runs one worker thread and passes works to its queue. The lock guards the thread list and the
 * runable. Stop only asks, so Join must follow it before Init can start a new thread.
 */
#include "tool/engine/C_ThreadPool.h"

C_ThreadPool& C_ThreadPool::Instance()
{
    static C_ThreadPool pool;
    return pool;
}

void C_ThreadPool::Init()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_threads.empty()) return;
    m_runable = std::make_shared<C_PoolRunable>();
    auto thread = std::make_shared<C_Thread>();
    thread->Start(m_runable);
    m_threads.push_back(std::move(thread));
}

bool C_ThreadPool::Post(std::shared_ptr<C_WorkBase> work)
{
    std::shared_ptr<C_PoolRunable> runable;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Copied out because a put into a full queue can block, which must not happen under the
        // pool's lock.
        runable = m_runable;
    }
    if (!runable || !work) return false;
    runable->Queue().Post(std::move(work));
    return true;
}

std::size_t C_ThreadPool::ThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_threads.size();
}

void C_ThreadPool::Stop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_runable) return;
    for (std::size_t i = 0; i < m_threads.size(); ++i) m_runable->Stop();
}

bool C_ThreadPool::Join(DWORD deadline)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& thread : m_threads) {
        if (!thread->Join(TimeLeft(deadline))) return false;
    }
    m_threads.clear();
    m_runable.reset();
    return true;
}

DWORD TimeLeft(DWORD deadline)
{
    // The signed difference survives the tick count's wrap: deadline 0x10 at tick 0xFFFFFFF0
    // leaves 32 ms.
    const LONG left = static_cast<LONG>(deadline - ::GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}
