/*
 * Ties a C++ object to a Win32 window so that messages reach its virtual HandleMessage. Create
 * registers the shared class when needed and passes the object as the creation parameter.
 * WindowProc stores that pointer in the window's user data on WM_NCCREATE, finds it there for
 * later messages, and clears both directions on WM_NCDESTROY, after which Create may be called
 * again.
 */
#include "Window.h"

namespace {
constexpr wchar_t kClassName[] = L"VYR3Window";

bool RegisterWindowClass(WNDPROC procedure)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (::GetClassInfoExW(ThisModule(), kClassName, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassExW(&windowClass) != 0;
}
}  // namespace

HINSTANCE ThisModule()
{
    // Looking the module up by an address inside it gives the DLL when this code is linked into
    // one. The reference count is left alone, so nobody has to release the handle.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

Window::~Window()
{
    // The derived part of the object is already gone here, so messages sent during this call reach
    // Window::HandleMessage and no override.
    if (m_hwnd != nullptr) ::DestroyWindow(m_hwnd);
}

bool Window::Create(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    if (m_hwnd != nullptr || !RegisterWindowClass(WindowProc)) return false;
    // For a child window the menu parameter carries the control id instead.
    HMENU childId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    return ::CreateWindowExW(exStyle, kClassName, nullptr, style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, childId, ThisModule(), this) != nullptr;
}

bool Window::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->PreSubclassWindow();
    } else {
        self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is
    // stored yet.
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    bool handled = self->HandleMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
    }
    return handled ? result : ::DefWindowProcW(hwnd, message, wParam, lParam);
}
