/*
 * Records what a book download sends to its window and lets a test wait for it by pumping messages
 * on its own thread. Messages go through OnMessage, which appends to the lists that the waits and
 * getters read. Clear empties those lists and takes pointers to the selected records, so it has to
 * run after the selection is filled and before the download starts.
 */
#include "DownloadWindow.h"

#include <algorithm>

#include "WindowInput.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

namespace {

// Must differ from the work messages, since OnMessage tells them apart by number alone.
constexpr UINT kIdleMessage = WM_APP + 1;

// Queued behind the works to wait for; it tells the window when it runs.
class IdleMarkWork : public C_WorkBase {
public:
    explicit IdleMarkWork(HWND window) : m_window(window) {}
    // Runs on the work thread, so it posts a message instead of setting the flag; m_idle is then
    // touched only by the window's thread.
    void Execute() override { ::PostMessageW(m_window, kIdleMessage, 0, 0); }

private:
    HWND m_window;
};

}  // namespace

DownloadWindow::DownloadWindow(C_ToolContext* context) : m_context(context) {}

// Statuses recorded since Clear but before this call count as well, so one that came early is not
// missed.
bool DownloadWindow::WaitForStatus(int status, size_t count, DWORD timeoutMs) {
    return PumpMessagesUntil(
        [&] { return static_cast<size_t>(std::count(m_statuses.begin(), m_statuses.end(), status)) >= count; },
        timeoutMs);
}

// The condition is never true, so the pumping lasts for the whole time.
void DownloadWindow::PumpFor(DWORD ms) { PumpMessagesUntil([] { return false; }, ms); }

bool DownloadWindow::WaitUntilWorkThreadIdle(DWORD timeoutMs) {
    // Reset before the mark is queued: later, it could wipe out this mark, and without it the mark
    // of an earlier wait would end this one at once.
    m_idle = false;
    m_context->MainRunable()->Queue().Post(std::make_shared<IdleMarkWork>(Handle()));
    return PumpMessagesUntil([&] { return m_idle; }, timeoutMs);
}

void DownloadWindow::Clear() {
    m_statuses.clear();
    m_events.clear();
    m_details.clear();
    m_progress.clear();
    // The pointers are followed at each progress status, so the watched records must stay in the
    // selection list until the next Clear. The reaction set by OnStatus is not reset here.
    m_watched.clear();
    const C_FileDataMgr& selection = m_context->Store().selectionList;
    for (size_t i = 0; i < selection.Count(); ++i) m_watched.push_back(&selection.At(i));
}

std::vector<int> DownloadWindow::Milestones() const {
    std::vector<int> milestones;
    for (int status : m_statuses)
        if (status != kStatusDownloadProgress) milestones.push_back(status);
    return milestones;
}

std::vector<float> DownloadWindow::ProgressOf(size_t index) const {
    std::vector<float> values;
    // An index beyond the watched records throws, as at() checks it.
    for (const std::vector<float>& snapshot : m_progress) values.push_back(snapshot.at(index));
    return values;
}

bool DownloadWindow::OnMessage(UINT message, LPARAM lParam) {
    if (message == WM_WORK_STATUS) {
        const int status = static_cast<int>(lParam);
        m_statuses.push_back(status);
        if (status == kStatusDownloadProgress) {
            // Read while the work runs, as the window paints the list.
            std::vector<float> snapshot;
            for (const C_FileData* record : m_watched) snapshot.push_back(record->Progress());
            m_progress.push_back(snapshot);
        }
        if (m_reaction) m_reaction(status);
        return true;
    }
    if (message == kIdleMessage) {
        m_idle = true;
        return true;
    }
    if (message == WM_WORK_EVENT) {
        // The message is only a signal; the event itself waits in the context. Code and detail are
        // stored together, so both lists keep the same indexes.
        if (auto event = PopEvent(*m_context)) {
            m_events.emplace_back(event->Code(), event->Text());
            m_details.push_back(event->Detail());
        }
        return true;
    }
    return false;
}
