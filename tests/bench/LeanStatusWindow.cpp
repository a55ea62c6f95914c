#include "LeanStatusWindow.h"

#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

namespace {
constexpr wchar_t kClassName[] = L"VYR3BenchStatusWindow";
}  // namespace

LeanStatusWindow::LeanStatusWindow(C_ToolContext* context) : m_context(context)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassW(&windowClass);
    m_window = ::CreateWindowExW(0, kClassName, L"bench", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, this);
}

LeanStatusWindow::~LeanStatusWindow() { ::DestroyWindow(m_window); }

bool LeanStatusWindow::WaitForStatus(int status, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (m_seen.count(status) == 0) {
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }
    return true;
}

LRESULT CALLBACK LeanStatusWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<LeanStatusWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_WORK_STATUS) {
        self->m_seen.insert(static_cast<int>(lParam));
        if (self->m_reaction) self->m_reaction(static_cast<int>(lParam));
        return 0;
    }
    if (self != nullptr && message == WM_WORK_EVENT) {
        if (PopEvent(*self->m_context)) ++self->m_events;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
