#pragma once
// The loop of the main work thread: device, book list and book file works.
#include "tool/engine/C_Runable.h"
#include "tool/engine/C_WorkQueue.h"

#include <atomic>
#include <cstdint>

class C_MainRunable : public C_Runable {
public:
    void Run() override;
    void Stop() override;
    C_WorkQueue& Queue() { return m_queue; }

private:
    C_WorkQueue m_queue;
    std::atomic<std::int32_t> m_stop{0};
};
