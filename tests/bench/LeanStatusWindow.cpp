/*
 * Posted statuses end up in a set of seen codes and events in a count; both are filled while
 * WaitForStatus pumps this thread's messages.
 */
#include "LeanStatusWindow.h"

#include "WindowInput.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

LeanStatusWindow::LeanStatusWindow(C_ToolContext* context) : m_context(context) {}

bool LeanStatusWindow::WaitForStatus(int status, DWORD timeoutMs)
{
    // A code that arrived before the call counts too, as m_seen is never cleared.
    return PumpMessagesUntil([&] { return m_seen.count(status) != 0; }, timeoutMs);
}

bool LeanStatusWindow::OnMessage(UINT message, LPARAM lParam)
{
    if (message == WM_WORK_STATUS) {
        m_seen.insert(static_cast<int>(lParam));
        if (m_reaction) m_reaction(static_cast<int>(lParam));
        return true;
    }
    if (message == WM_WORK_EVENT) {
        if (PopEvent(*m_context)) ++m_events;
        return true;
    }
    return false;
}
