#pragma once
// The process-wide pool: one runable shared by its threads, and exactly one
// thread whatever the number of processors.
#include "tool/engine/C_PoolRunable.h"
#include "tool/engine/C_Thread.h"

#include <memory>
#include <mutex>
#include <vector>

class C_ThreadPool {
public:
    static C_ThreadPool& Instance();

    // Creates the runable and starts the one pool thread; does nothing while
    // the pool already has its thread.
    void Init();
    // Queues a work for the pool thread; false when the pool is not running.
    bool Post(std::shared_ptr<C_WorkBase> work);
    std::size_t ThreadCount() const;

    // Gives each pool thread a stop request of its own.
    void Stop();
    // Waits for the pool threads until the tick count `deadline`; when all
    // ended, releases them so a later Init starts afresh. False on timeout.
    bool Join(DWORD deadline);

private:
    C_ThreadPool() = default;

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<C_Thread>> m_threads;
    std::shared_ptr<C_PoolRunable> m_runable;
};

// Milliseconds left until the tick count `deadline` (0 once it passed).
DWORD TimeLeft(DWORD deadline);
