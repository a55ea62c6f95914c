/*
 * Hands event messages between threads in order, under one lock.
 */
#include "tool/engine/C_MessageQueue.h"

void C_MessageQueue::Push(std::shared_ptr<C_EventMessage> message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.push_back(std::move(message));
}

std::shared_ptr<C_EventMessage> C_MessageQueue::Pop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Checked under the lock, because front() on an empty deque is undefined.
    if (m_entries.empty()) return nullptr;
    std::shared_ptr<C_EventMessage> message = std::move(m_entries.front());
    m_entries.pop_front();
    return message;
}
