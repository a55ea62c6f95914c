/*
 * Passes a window's messages to a handler object. The constructor gives its own address to window
 * creation, Procedure stores it in the window at WM_NCCREATE, and later messages find the object
 * through it. The handler can already run during construction, while Handle() is still null.
 */
#include "HiddenWindow.h"

#include <utility>

namespace {
constexpr wchar_t kClassName[] = L"VYR3TestHiddenWindow";
}  // namespace

HiddenWindow::HiddenWindow(Handler handler) : m_handler(std::move(handler))
{
    // A class name can be registered only once per module, so all instances share this one
    // registration.
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassW(&windowClass);
    }();
    (void)registered;
    m_window = ::CreateWindowExW(0, kClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), this);
}

HiddenWindow::~HiddenWindow() { ::DestroyWindow(m_window); }

LRESULT CALLBACK HiddenWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    // Still null for messages that come before WM_NCCREATE; these get default handling.
    auto* self = reinterpret_cast<HiddenWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (self != nullptr && self->m_handler && self->m_handler(message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(window, message, wParam, lParam);
}
