/*
 * Shows a text in a dialog centred on its parent and swallows mouse and key presses. SetText keeps
 * the text in m_text, from which OnInitDialog fills the edit control, so it may be called before
 * the window exists. One InputFilter is attached to both the dialog and its edit control, because
 * a press goes straight to the window it hits.
 */
#include "C_SplashWnd.h"

#include <commctrl.h>

#include "WidgetResources.h"
#include "platform/Window.h"

namespace {
constexpr UINT_PTR kFilterId = 1;

// Mouse presses (client and frame) and key presses.
bool IsInput(UINT message)
{
    switch (message) {
    // Presses on the frame count too, since dragging a window starts with one.
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

void CentreOnParent(HWND window)
{
    // For an owned popup GetParent returns the owner, so that is centred on as well.
    HWND parent = ::GetParent(window);
    if (parent == nullptr) return;
    RECT outer{};
    RECT own{};
    ::GetWindowRect(parent, &outer);
    ::GetWindowRect(window, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    // A parent from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350; a window
    // wider than its parent sticks out on both sides.
    int x = outer.left + (outer.right - outer.left - width) / 2;
    int y = outer.top + (outer.bottom - outer.top - height) / 2;
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

C_SplashWnd::C_SplashWnd() : Dialog(IDD_SPLASH_WINDOW, ThisModule()) {}

void C_SplashWnd::SetText(const std::wstring& text)
{
    m_text = text;
    if (Handle() != nullptr) ::SetWindowTextW(m_edit, m_text.c_str());
}

BOOL C_SplashWnd::OnInitDialog()
{
    m_edit = Item(IDC_WIDGET_TEXT);
    ::SetWindowSubclass(Handle(), InputFilter, kFilterId, 0);
    ::SetWindowSubclass(m_edit, InputFilter, kFilterId, 0);
    ::SetFocus(Handle());
    CentreOnParent(Handle());
    ::SetWindowTextW(m_edit, m_text.c_str());
    // The last line in view.
    LRESULT lines = ::SendMessageW(m_edit, EM_GETLINECOUNT, 0, 0);
    ::SendMessageW(m_edit, EM_LINESCROLL, 0, lines);
    return TRUE;
}

LRESULT CALLBACK C_SplashWnd::InputFilter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR)
{
    if (IsInput(message)) return 0;
    // A subclass has to be removed before its window is gone; the message still travels on below.
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, InputFilter, id);
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}
