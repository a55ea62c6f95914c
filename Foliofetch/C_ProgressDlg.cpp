/*
 * Turns the run's private messages into changes of a progress bar and a text line. The handling
 * happens in the window's own thread, whichever thread sends the message.
 */
#include "C_ProgressDlg.h"

#include <commctrl.h>
#include "ProgressMessages.h"
#include "resource.h"

C_ProgressDlg::C_ProgressDlg(HINSTANCE resources) : Dialog(IDD_FOLIOFETCH_PROGRESS, resources) {}

BOOL C_ProgressDlg::OnInitDialog()
{
    ::SendMessageW(Item(IDC_PROGRESS_BAR), PBM_SETRANGE32, 0, 100);
    ::SendMessageW(Item(IDC_PROGRESS_BAR), PBM_SETPOS, 0, 0);
    return TRUE;
}

bool C_ProgressDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_PROGRESS_POS:
        ::SendMessageW(Item(IDC_PROGRESS_BAR), PBM_SETPOS, wParam, 0);
        break;
    case WM_PROGRESS_TEXT:
        // The pointer is only read during the call and its text is copied, so the message must be
        // sent, not posted. Null counts as empty text.
        m_text = wParam != 0 ? reinterpret_cast<const wchar_t*>(wParam) : L"";
        ::SetDlgItemTextW(Handle(), IDC_PROGRESS_TEXT, m_text.c_str());
        break;
    // Only the bar goes back to 0; the text stays until the next WM_PROGRESS_TEXT.
    case WM_PROGRESS_RESET:
        ::SendMessageW(Item(IDC_PROGRESS_BAR), PBM_SETPOS, 0, 0);
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}
