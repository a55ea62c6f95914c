#pragma once
// The small modeless window that shows which book a run is fetching and how
// far it has got. Only the run opens and hides it; the user cannot close it.
#include <string>
#include "platform/Dialog.h"

class C_ProgressDlg : public Dialog {
public:
    explicit C_ProgressDlg(HINSTANCE resources);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    std::wstring m_text;
};
