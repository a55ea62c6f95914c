#include "C_MessageDialog.h"

#include "WidgetResources.h"
#include "platform/DialogApp.h"
#include "platform/Window.h"

C_MessageDialog::C_MessageDialog() : Dialog(IDD_MESSAGE_DIALOG, ThisModule()) {}

std::wstring C_MessageDialog::Text() const
{
    std::wstring text;
    for (const std::wstring& line : m_lines) text += line + L"\r\n";
    return text;
}

void C_MessageDialog::AddLine(const std::wstring& text)
{
    m_lines.push_back(text);
    if (Handle() != nullptr) ::SetWindowTextW(m_edit, Text().c_str());
}

void C_MessageDialog::AddLines(const std::vector<std::wstring>& texts)
{
    m_lines.insert(m_lines.end(), texts.begin(), texts.end());
    if (Handle() != nullptr) ::SetWindowTextW(m_edit, Text().c_str());
}

void C_MessageDialog::RemoveAllLines()
{
    m_lines.clear();
    if (Handle() != nullptr) ::SetWindowTextW(m_edit, L"");
}

BOOL C_MessageDialog::OnInitDialog()
{
    m_edit = Item(IDC_WIDGET_TEXT);
    ::SetWindowTextW(m_edit, Text().c_str());
    return TRUE;
}

// The system's EndDialog ends a modal run and only hides a modeless
// window, which the main window shows again for the next message. The main
// window repaints with its controls: erased alone, it would paint over the
// controls that nothing else asks to repaint (the book tree, its header).
void C_MessageDialog::OnOK()
{
    Answer(IDOK);
    ::EndDialog(Handle(), IDOK);
    DialogApp* app = DialogApp::Current();
    if (app != nullptr && app->MainWindow() != nullptr)
        ::RedrawWindow(app->MainWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void C_MessageDialog::OnCancel()
{
    Answer(IDCANCEL);
    ::EndDialog(Handle(), IDCANCEL);
}

void C_MessageDialog::Answer(INT_PTR answer)
{
    std::function<void(INT_PTR)> handler = std::move(m_answered);
    m_answered = nullptr;
    if (handler) handler(answer);
}
