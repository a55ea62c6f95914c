#pragma once
// The main program's window template, created modeless and without its
// behaviour, as the parent the widgets are made for.
#include <windows.h>

#include "WindowInput.h"
#include "platform/Dialog.h"
#include "tool/ui/resource.h"

class MainTemplateDialog : public Dialog {
public:
    MainTemplateDialog() : Dialog(IDD_VYR3DOWNLOADTOOL_DIALOG) {}

    // Created, shown at a fixed place and painted once.
    bool Open()
    {
        if (!Create(nullptr)) return false;
        ::SetWindowPos(Handle(), HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        PumpPendingMessages();
        return true;
    }

protected:
    void OnOK() override {}
    void OnCancel() override {}
};
