#pragma once
// The updater's application object: all its work happens in InitInstance.
#include "platform/DialogApp.h"

class CRenewerApp : public DialogApp {
public:
    BOOL InitInstance() override;
};
