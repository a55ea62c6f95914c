#pragma once
// A yes/no dialog with a read-only scrolling text made of lines. Run
// modally it asks a question; created modeless it collects messages and
// either button hides it again.
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class C_MessageDialog : public Dialog {
public:
    C_MessageDialog();

    // Stored always; shown at once when the window exists.
    void AddLine(const std::wstring& text);
    // The same for several lines, with one change of the shown text.
    void AddLines(const std::vector<std::wstring>& texts);
    void RemoveAllLines();
    const std::vector<std::wstring>& Lines() const { return m_lines; }
    // Every line followed by CR LF.
    std::wstring Text() const;
    // Run with the answer (IDOK or IDCANCEL) while the dialog still shows,
    // once: closing a window can hold its thread for a while (Wine without a
    // window manager waits 2 s for every window it hides), and what the
    // answer starts must not wait for that.
    void SetAnswerHandler(std::function<void(INT_PTR)> handler) { m_answered = std::move(handler); }

protected:
    BOOL OnInitDialog() override;
    // "是" (id 1) and "否" (id 2).
    void OnOK() override;
    void OnCancel() override;

private:
    void Answer(INT_PTR answer);

    HWND m_edit = nullptr;
    std::function<void(INT_PTR)> m_answered;
    std::vector<std::wstring> m_lines;
};
