#pragma once
// Raised once when the engine stops, so blocking steps give up in time: a
// work waits on it instead of sleeping, and registers a canceller (closing
// the request it waits on, for instance) for the steps it cannot wait out.
#include "shared/win/UniqueHandle.h"

#include <functional>
#include <map>
#include <mutex>

class C_StopSignal {
public:
    C_StopSignal();
    C_StopSignal(const C_StopSignal&) = delete;
    C_StopSignal& operator=(const C_StopSignal&) = delete;

    // Sets the signal and runs every registered canceller once.
    void Raise();
    bool IsRaised() const;
    // Waits up to `timeoutMs`; true when the signal was raised (the wait was
    // cut short), false when the time ran out.
    bool WaitFor(DWORD timeoutMs) const;
    // A manual-reset event, set from Raise on; for waits on several objects.
    HANDLE Event() const { return m_event.get(); }

    // Keeps a canceller registered until it is destroyed. Destroying it
    // waits for a canceller that is running at that moment.
    class Registration {
    public:
        Registration() = default;
        Registration(C_StopSignal* signal, unsigned id) : m_signal(signal), m_id(id) {}
        ~Registration();
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        C_StopSignal* m_signal = nullptr;
        unsigned m_id = 0;
    };

    // Runs `cancel` at Raise, or at once when the signal is already raised.
    // The canceller runs under the signal's lock: it must not call back into
    // the signal (register, unregister, ask whether it is raised).
    Registration OnRaise(std::function<void()> cancel);

private:
    void Unregister(unsigned id);

    UniqueKernelHandle m_event;
    mutable std::mutex m_lock;
    std::map<unsigned, std::function<void()>> m_cancellers;
    unsigned m_nextId = 1;
    bool m_raised = false;
};
