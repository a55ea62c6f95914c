#pragma once
// A real hidden window that records the work messages it receives; on an
// event message it pops the event from the context, as the main window does.
#include <windows.h>

#include "HiddenWindow.h"

#include <string>
#include <vector>

class C_ToolContext;

struct ReceivedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool hadEvent = false;
    int eventCode = 0;
    std::wstring eventText;
    std::wstring eventDetail;
};

class RecordingWindow {
public:
    explicit RecordingWindow(C_ToolContext* context = nullptr);
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Handle() const { return m_window.Handle(); }
    // Pumps this thread's messages until `count` messages of that number
    // arrived in all, or the time is up.
    bool WaitFor(UINT message, size_t count, DWORD timeoutMs);
    // Pumps this thread's messages for a while, for checks that nothing comes.
    void PumpFor(DWORD ms);
    std::vector<ReceivedMessage> Received(UINT message) const;

private:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    size_t Count(UINT message) const;

    C_ToolContext* m_context;
    std::vector<ReceivedMessage> m_received;
    HiddenWindow m_window{
        [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) { return OnMessage(message, wParam, lParam); }};
};
