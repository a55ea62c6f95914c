/*
 * Keeps a record of the engine's two messages in the order the window handles them, and takes one
 * event from the context's queue for each event message. Records are added while WaitFor or
 * PumpFor runs the message loop. Count and Received look at what is already there and remove
 * nothing.
 */
#include "RecordingWindow.h"

#include "WindowInput.h"
#include "tool/engine/EngineDispatch.h"

RecordingWindow::RecordingWindow(C_ToolContext* context) : m_context(context) {}

bool RecordingWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_WORK_STATUS && message != WM_WORK_EVENT) return false;
    ReceivedMessage received;
    received.message = message;
    received.wParam = wParam;
    received.lParam = lParam;
    if (message == WM_WORK_EVENT && m_context) {
        // With an empty queue the message is still recorded, just without event data.
        if (std::shared_ptr<C_EventMessage> event = PopEvent(*m_context)) {
            received.hadEvent = true;
            received.eventCode = event->Code();
            received.eventText = event->Text();
            received.eventDetail = event->Detail();
        }
    }
    m_received.push_back(received);
    return true;
}

size_t RecordingWindow::Count(UINT message) const
{
    size_t count = 0;
    for (const auto& received : m_received) count += received.message == message;
    return count;
}

// `count` is a total that includes messages recorded before this call, not a number of new ones.
bool RecordingWindow::WaitFor(UINT message, size_t count, DWORD timeoutMs)
{
    return PumpMessagesUntil([&] { return Count(message) >= count; }, timeoutMs);
}

// The condition stays false, so the pumping lasts for the full time.
void RecordingWindow::PumpFor(DWORD ms) { PumpMessagesUntil([] { return false; }, ms); }

std::vector<ReceivedMessage> RecordingWindow::Received(UINT message) const
{
    std::vector<ReceivedMessage> result;
    for (const auto& received : m_received) {
        if (received.message == message) result.push_back(received);
    }
    return result;
}
