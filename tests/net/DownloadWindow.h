#pragma once
// A hidden window in the main window's place during a book download: it
// records the statuses, pops and records the events, reads every record's
// progress at each progress status (as the window paints it), and lets a
// test act as the user would when a status arrives.
#include <windows.h>

#include "HiddenWindow.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class C_FileData;
class C_ToolContext;

using ReceivedEvents = std::vector<std::pair<int, std::wstring>>;

class DownloadWindow {
public:
    explicit DownloadWindow(C_ToolContext* context);
    DownloadWindow(const DownloadWindow&) = delete;
    DownloadWindow& operator=(const DownloadWindow&) = delete;

    HWND Handle() const { return m_window.Handle(); }
    // Runs on this thread for every status, after it was recorded.
    void OnStatus(std::function<void(int)> reaction) { m_reaction = std::move(reaction); }
    // Pumps until `status` has arrived `count` times since Clear, or the time is up.
    bool WaitForStatus(int status, size_t count, DWORD timeoutMs);
    void PumpFor(DWORD ms);
    // Pumps until every work queued on the main work thread so far has run.
    bool WaitUntilWorkThreadIdle(DWORD timeoutMs);
    // Forgets what was received and watches the records now in the selection
    // list; records that a run appends are not read, their list may grow meanwhile.
    void Clear();

    const std::vector<int>& Statuses() const { return m_statuses; }
    // The statuses without the progress ones.
    std::vector<int> Milestones() const;
    const ReceivedEvents& Events() const { return m_events; }
    // The detail line of each received event (the reason of a failure), in
    // the order of Events.
    const std::vector<std::wstring>& Details() const { return m_details; }
    // Progress of watched record `index` at each progress status.
    std::vector<float> ProgressOf(size_t index) const;

private:
    bool OnMessage(UINT message, LPARAM lParam);

    C_ToolContext* m_context;
    std::function<void(int)> m_reaction;
    bool m_idle = false;
    std::vector<int> m_statuses;
    ReceivedEvents m_events;
    std::vector<std::wstring> m_details;
    std::vector<const C_FileData*> m_watched;
    std::vector<std::vector<float>> m_progress;
    HiddenWindow m_window{[this](UINT message, WPARAM, LPARAM lParam, LRESULT&) { return OnMessage(message, lParam); }};
};
