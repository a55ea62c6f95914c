#pragma once
// The small Retry/Cancel dialog shown while the tool still runs.
#include "platform/Dialog.h"

class C_RenewerDlg : public Dialog {
public:
    C_RenewerDlg();

protected:
    BOOL OnInitDialog() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();

    HICON m_hIcon;
};
