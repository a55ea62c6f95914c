/*
 * Wraps a manual-reset event, created unset, so one raise releases current and later waiters.
 */
#include "tool/engine/C_StopSignal.h"

C_StopSignal::C_StopSignal() : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void C_StopSignal::Raise() { ::SetEvent(m_event.get()); }

bool C_StopSignal::WaitFor(DWORD timeoutMs) const
{
    return ::WaitForSingleObject(m_event.get(), timeoutMs) == WAIT_OBJECT_0;
}
