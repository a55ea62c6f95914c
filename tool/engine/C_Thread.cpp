#include "tool/engine/C_Thread.h"

#include <process.h>

namespace {

// The thread owns a reference of its own, so the body outlives any holder
// that lets go of it while the loop still runs.
unsigned __stdcall ThreadProc(void* parameter)
{
    std::unique_ptr<std::shared_ptr<C_Runable>> runable(
        static_cast<std::shared_ptr<C_Runable>*>(parameter));
    (*runable)->Run();
    return 0;
}

}  // namespace

bool C_Thread::Start(std::shared_ptr<C_Runable> runable)
{
    m_runable = std::move(runable);
    auto parameter = std::make_unique<std::shared_ptr<C_Runable>>(m_runable);
    // Stack size 0: the executable's reserve applies to every thread.
    const uintptr_t thread = ::_beginthreadex(nullptr, 0, ThreadProc, parameter.get(), 0, nullptr);
    if (thread == 0) return false;
    parameter.release();
    m_thread.reset(reinterpret_cast<HANDLE>(thread));
    return true;
}

bool C_Thread::Join(DWORD timeoutMs) const
{
    if (!m_thread) return true;
    return ::WaitForSingleObject(m_thread.get(), timeoutMs) == WAIT_OBJECT_0;
}
