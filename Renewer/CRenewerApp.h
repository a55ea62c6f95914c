#pragma once
// The updater's application object: all its work happens in InitInstance.
#include "platform/DialogApp.h"

class CRenewerApp : public DialogApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override { return m_exitCode; }

private:
    int m_exitCode = 0;
};
