#pragma once
#include "platform/Dialog.h"
#include "shared/plugin/PluginInterfaces.h"

// The program's main window (dialog template 130).
class C_ToolMainUIDlg : public Dialog {
public:
    C_ToolMainUIDlg();
    ~C_ToolMainUIDlg() override;

    void SetFacade(I_PiPluginFacade* facade) { m_facade = facade; }

protected:
    BOOL OnInitDialog() override;
    // Enter and Esc do nothing: only closing the window ends the program.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;

private:
    HICON m_icon;
    I_PiPluginFacade* m_facade = nullptr;
};
