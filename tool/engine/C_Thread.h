#pragma once
// One worker thread running a runable. Joining is bounded, so a stuck body
// can never hang the caller.
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_Runable.h"

#include <memory>

class C_Thread {
public:
    C_Thread() = default;
    C_Thread(const C_Thread&) = delete;
    C_Thread& operator=(const C_Thread&) = delete;

    // Holds `runable` and starts a thread that runs it; false when the
    // platform refused the thread.
    bool Start(std::shared_ptr<C_Runable> runable);
    // True when the thread has ended (or was never started) within the time.
    bool Join(DWORD timeoutMs) const;
    const std::shared_ptr<C_Runable>& Runable() const { return m_runable; }

private:
    std::shared_ptr<C_Runable> m_runable;
    UniqueKernelHandle m_thread;
};
