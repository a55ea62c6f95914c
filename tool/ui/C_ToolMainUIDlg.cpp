#include "C_ToolMainUIDlg.h"

#include "resource.h"

C_ToolMainUIDlg::C_ToolMainUIDlg()
    : Dialog(IDD_VYR3DOWNLOADTOOL_DIALOG),
      m_icon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

C_ToolMainUIDlg::~C_ToolMainUIDlg() = default;

BOOL C_ToolMainUIDlg::OnInitDialog()
{
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    return TRUE;
}

void C_ToolMainUIDlg::OnClose() { EndDialog(IDOK); }
