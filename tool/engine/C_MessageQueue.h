#pragma once
// The event queue between the works and the window: unbounded, oldest first,
// never waits.
#include "tool/engine/C_EventMessage.h"

#include <deque>
#include <memory>
#include <mutex>

class C_MessageQueue {
public:
    virtual ~C_MessageQueue() = default;

    void Push(std::shared_ptr<C_EventMessage> message);
    // The oldest entry, or an empty pointer when there is none.
    std::shared_ptr<C_EventMessage> Pop();

private:
    std::deque<std::shared_ptr<C_EventMessage>> m_entries;
    std::mutex m_lock;
};
