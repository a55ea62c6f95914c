/*
 * Shows the application icon on a dialog in three ways: as the window's icons, as the drag icon,
 * and drawn by hand while the window is minimised.
 */
#include "C_RenewerDlg.h"

#include "Renewer/RenewerResources.h"

C_RenewerDlg::C_RenewerDlg()
    : Dialog(IDD_RENEWER_DIALOG),
      m_hIcon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

BOOL C_RenewerDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return TRUE;
}

// Returns true only where result has been set.
bool C_RenewerDlg::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        // Only the minimised window needs painting of its own.
        if (!::IsIconic(Handle())) return false;
        OnPaint();
        result = 0;
        return true;
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(m_hIcon);
        return true;
    default:
        return false;
    }
}

void C_RenewerDlg::OnPaint()
{
    // BeginPaint marks the window as painted; without it the system would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(Handle(), &paint);
    ::SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    ::GetClientRect(Handle(), &client);
    // Centres the icon and rounds an odd remainder up: a width of 101 with a 32-pixel icon gives
    // (69 + 1) / 2 = 35.
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(Handle(), &paint);
}
