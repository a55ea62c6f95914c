#pragma once
// Raised once when the engine stops, so blocking steps give up in time: a
// work waits on it instead of sleeping.
#include "shared/win/UniqueHandle.h"

class C_StopSignal {
public:
    C_StopSignal();
    C_StopSignal(const C_StopSignal&) = delete;
    C_StopSignal& operator=(const C_StopSignal&) = delete;

    void Raise();
    // Waits up to `timeoutMs`; true when the signal was raised (the wait was
    // cut short), false when the time ran out.
    bool WaitFor(DWORD timeoutMs) const;

private:
    UniqueKernelHandle m_event;  // manual reset: stays set once raised
};
