#pragma once
// A hidden window in the main window's place that keeps nothing per status,
// so a long run's peak memory is the tool's own: it hands each status to a
// callback, remembers which codes arrived and counts the events.
#include <windows.h>

#include "HiddenWindow.h"

#include <functional>
#include <set>
#include <utility>

class C_ToolContext;

class LeanStatusWindow {
public:
    explicit LeanStatusWindow(C_ToolContext* context);
    LeanStatusWindow(const LeanStatusWindow&) = delete;
    LeanStatusWindow& operator=(const LeanStatusWindow&) = delete;

    HWND Handle() const { return m_window.Handle(); }
    void OnStatus(std::function<void(int)> reaction) { m_reaction = std::move(reaction); }
    // Pumps until the status has arrived, or the time is up.
    bool WaitForStatus(int status, DWORD timeoutMs);
    size_t EventCount() const { return m_events; }

private:
    bool OnMessage(UINT message, LPARAM lParam);

    C_ToolContext* m_context;
    std::function<void(int)> m_reaction;
    std::set<int> m_seen;
    size_t m_events = 0;
    HiddenWindow m_window{[this](UINT message, WPARAM, LPARAM lParam, LRESULT&) { return OnMessage(message, lParam); }};
};
