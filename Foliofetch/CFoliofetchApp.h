#pragma once
// The library's application object: it holds the bundle, so the bundle and
// its plug-in live from the loading of the library to its unloading.
#include "C_Bundle.h"
#include "platform/DialogApp.h"

class CFoliofetchApp : public DialogApp {
public:
    BOOL InitInstance() override;
    C_Bundle& Bundle() { return m_bundle; }

private:
    C_Bundle m_bundle;
};

// The library's module: its dialog templates live there.
HINSTANCE FoliofetchModule();

// The plug-in's message box: OK only, captioned with the plug-in's name.
void ShowFoliofetchMessage(const wchar_t* text);
