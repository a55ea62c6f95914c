#pragma once
#include "C_PluginFacadeDelegate.h"
#include "platform/DialogApp.h"

// The main program's application object: single instance, registry key,
// COM, the plug-in framework, then the main dialog run modally.
class CVYR3DownloadToolApp : public DialogApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;
    bool LoadPluginFramework();

private:
    C_PluginFacadeDelegate m_pluginDelegate;
    HANDLE m_instanceMutex = nullptr;
    bool m_comInitialized = false;
};
