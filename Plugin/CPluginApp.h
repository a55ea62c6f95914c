#pragma once
// The library's application object: it holds the facade from the loading of
// the library to its unloading.
#include <windows.h>

#include "C_PiPluginFacade.h"

class CPluginApp {
public:
    CPluginApp() = default;
    CPluginApp(const CPluginApp&) = delete;
    CPluginApp& operator=(const CPluginApp&) = delete;

    // Nothing to prepare: the facade is built by the host's Initialize.
    BOOL InitInstance() { return TRUE; }
    C_PiPluginFacade* GetFacade() { return &m_facade; }

private:
    C_PiPluginFacade m_facade;
};

extern CPluginApp thePluginApp;
