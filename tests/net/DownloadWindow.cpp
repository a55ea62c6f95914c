#include "DownloadWindow.h"

#include <algorithm>

#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

namespace {

constexpr wchar_t kClassName[] = L"VYR3DownloadTestWindow";
constexpr UINT kIdleMessage = WM_APP + 1;

// Queued behind the works to wait for; it tells the window when it runs.
class IdleMarkWork : public C_WorkBase {
public:
    explicit IdleMarkWork(HWND window) : m_window(window) {}
    void Execute() override { ::PostMessageW(m_window, kIdleMessage, 0, 0); }

private:
    HWND m_window;
};

}  // namespace

DownloadWindow::DownloadWindow(C_ToolContext* context) : m_context(context) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassW(&windowClass);
    m_window = ::CreateWindowExW(0, kClassName, L"download test", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, this);
}

DownloadWindow::~DownloadWindow() { ::DestroyWindow(m_window); }

bool DownloadWindow::WaitForStatus(int status, size_t count, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (static_cast<size_t>(std::count(m_statuses.begin(), m_statuses.end(), status)) >= count) return true;
        if (::GetTickCount64() >= deadline) return false;
        Pump(50);
    }
}

void DownloadWindow::PumpFor(DWORD ms) {
    const ULONGLONG deadline = ::GetTickCount64() + ms;
    while (::GetTickCount64() < deadline) Pump(20);
}

bool DownloadWindow::WaitUntilWorkThreadIdle(DWORD timeoutMs) {
    m_idle = false;
    m_context->MainRunable()->Queue().Post(std::make_shared<IdleMarkWork>(m_window));
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!m_idle && ::GetTickCount64() < deadline) Pump(50);
    return m_idle;
}

void DownloadWindow::Clear() {
    m_statuses.clear();
    m_events.clear();
    m_progress.clear();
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
    for (const std::vector<float>& snapshot : m_progress) values.push_back(snapshot.at(index));
    return values;
}

void DownloadWindow::Pump(DWORD waitMs) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

LRESULT CALLBACK DownloadWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<DownloadWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_WORK_STATUS) {
        const int status = static_cast<int>(lParam);
        self->m_statuses.push_back(status);
        if (status == kStatusDownloadProgress) {
            // Read while the work runs, as the window paints the list.
            std::vector<float> snapshot;
            for (const C_FileData* record : self->m_watched) snapshot.push_back(record->Progress());
            self->m_progress.push_back(snapshot);
        }
        if (self->m_reaction) self->m_reaction(status);
        return 0;
    }
    if (self != nullptr && message == kIdleMessage) {
        self->m_idle = true;
        return 0;
    }
    if (self != nullptr && message == WM_WORK_EVENT) {
        if (auto event = PopEvent(*self->m_context)) self->m_events.emplace_back(event->Code(), event->Text());
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
