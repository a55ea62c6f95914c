#include "CPluginApp.h"

CPluginApp thePluginApp;

// As a class framework does for a library: the application object is
// initialised when the library is attached to the process.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) return thePluginApp.InitInstance();
    return TRUE;
}
