/*
 * Ties a dialog window to a C++ object. Both ways of opening pass the object as the creation
 * parameter; DialogProc stores it in DWLP_USER at WM_INITDIALOG and finds it there for later
 * messages. Dispatch then sorts each message to a virtual handler and turns the handler's answer
 * into what a dialog procedure must return. The modal flag, set before the window exists, decides
 * how the dialog is ended.
 */
#include "Dialog.h"

Dialog::Dialog(UINT templateId, HINSTANCE resources)
    : m_templateId(templateId), m_resources(resources ? resources : ::GetModuleHandleW(nullptr))
{
}

Dialog::~Dialog()
{
    // Derived parts are already gone here, so the messages of this destruction reach the base
    // handlers, not an overridden OnDestroy.
    if (m_hwnd != nullptr && !m_modal) ::DestroyWindow(m_hwnd);
}

INT_PTR Dialog::DoModal(HWND owner)
{
    // Set first, because OnInitDialog may already call EndDialog, which picks its way by this
    // flag.
    m_modal = true;
    return ::DialogBoxParamW(m_resources, MAKEINTRESOURCEW(m_templateId), owner, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

bool Dialog::Create(HWND owner)
{
    m_modal = false;
    return ::CreateDialogParamW(m_resources, MAKEINTRESOURCEW(m_templateId), owner, DialogProc,
                                reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::EndDialog(INT_PTR result)
{
    if (m_hwnd == nullptr) return;
    if (m_modal)
        ::EndDialog(m_hwnd, result);
    else
        ::DestroyWindow(m_hwnd);
}

bool Dialog::OnCommand(WORD id, WORD code, HWND)
{
    if (code != BN_CLICKED) return false;
    if (id == IDOK) { OnOK(); return true; }
    if (id == IDCANCEL) { OnCancel(); return true; }
    return false;
}

bool Dialog::OnNotify(NMHDR*, LRESULT&) { return false; }

bool Dialog::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

namespace {
// The few messages whose result a dialog procedure returns itself instead of
// storing it in DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message)
{
    switch (message) {
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    default:
        return false;
    }
}
}  // namespace

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        self->m_hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    } else {
        self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object and get default
    // handling.
    if (self == nullptr) return FALSE;
    INT_PTR handled = self->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        // Cleared only after Dispatch, so handlers of this last message still have the handle.
        self->m_hwnd = nullptr;
    }
    return handled;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY:
        if (OnNotify(reinterpret_cast<NMHDR*>(lParam), result)) {
            ::SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        break;
    }
    if (HandleMessage(message, wParam, lParam, result)) {
        // A brush for WM_CTLCOLOREDIT, say, goes back as the return value itself; the system does
        // not look for it in DWLP_MSGRESULT.
        if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
        ::SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    return FALSE;
}
