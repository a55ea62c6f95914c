#include "RecordingWindow.h"

#include "tool/engine/EngineDispatch.h"

namespace {

const wchar_t kClassName[] = L"EngineTestRecordingWindow";

void RegisterClassOnce()
{
    static const ATOM atom = [] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassW(&windowClass);
    }();
    (void)atom;
}

}  // namespace

RecordingWindow::RecordingWindow(C_ToolContext* context) : m_context(context)
{
    RegisterClassOnce();
    m_window = ::CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
}

RecordingWindow::~RecordingWindow() { ::DestroyWindow(m_window); }

LRESULT CALLBACK RecordingWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<RecordingWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && (message == WM_WORK_STATUS || message == WM_WORK_EVENT)) {
        ReceivedMessage received;
        received.message = message;
        received.wParam = wParam;
        received.lParam = lParam;
        if (message == WM_WORK_EVENT && self->m_context) {
            if (std::shared_ptr<C_EventMessage> event = PopEvent(*self->m_context)) {
                received.hadEvent = true;
                received.eventCode = event->Code();
                received.eventText = event->Text();
            }
        }
        self->m_received.push_back(received);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

size_t RecordingWindow::Count(UINT message) const
{
    size_t count = 0;
    for (const auto& received : m_received) count += received.message == message;
    return count;
}

bool RecordingWindow::WaitFor(UINT message, size_t count, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (Count(message) >= count) return true;
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
    }
}

void RecordingWindow::PumpFor(DWORD ms) { WaitFor(0xFFFF, SIZE_MAX, ms); }

std::vector<ReceivedMessage> RecordingWindow::Received(UINT message) const
{
    std::vector<ReceivedMessage> result;
    for (const auto& received : m_received) {
        if (received.message == message) result.push_back(received);
    }
    return result;
}
