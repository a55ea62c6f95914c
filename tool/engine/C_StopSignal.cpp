#include "tool/engine/C_StopSignal.h"

#include <utility>

C_StopSignal::C_StopSignal() : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void C_StopSignal::Raise()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_raised) return;
    m_raised = true;
    ::SetEvent(m_event.get());
    for (auto& entry : m_cancellers) entry.second();
}

bool C_StopSignal::IsRaised() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_raised;
}

bool C_StopSignal::WaitFor(DWORD timeoutMs) const
{
    return ::WaitForSingleObject(m_event.get(), timeoutMs) == WAIT_OBJECT_0;
}

C_StopSignal::Registration C_StopSignal::OnRaise(std::function<void()> cancel)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_raised) {
        cancel();
        return Registration();
    }
    const unsigned id = m_nextId++;
    m_cancellers.emplace(id, std::move(cancel));
    return Registration(this, id);
}

void C_StopSignal::Unregister(unsigned id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_cancellers.erase(id);
}

C_StopSignal::Registration::~Registration()
{
    if (m_signal) m_signal->Unregister(m_id);
}

C_StopSignal::Registration::Registration(Registration&& other) noexcept
    : m_signal(std::exchange(other.m_signal, nullptr)), m_id(other.m_id)
{
}

C_StopSignal::Registration& C_StopSignal::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        if (m_signal) m_signal->Unregister(m_id);
        m_signal = std::exchange(other.m_signal, nullptr);
        m_id = other.m_id;
    }
    return *this;
}
