#include "tool/engine/C_PoolRunable.h"

#include "tool/engine/WakeUpWorks.h"
#include "tool/engine/WorkLoop.h"

void C_PoolRunable::Run() { RunWorkLoop(m_queue, m_stop); }

void C_PoolRunable::Stop()
{
    // The flag goes first, so the loop sees it when the wake-up work returns.
    m_stop.store(1);
    m_queue.PostPriority(std::make_shared<C_StopWork>());
}
