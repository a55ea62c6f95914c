// The library's entry: its application object, DllMain and the one export.
#include "CFoliofetchApp.h"
#include "shared/plugin/ServiceInstance.h"

namespace {
CFoliofetchApp g_app;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) return g_app.InitInstance();
    if (reason == DLL_PROCESS_DETACH) g_app.ExitInstance();
    return TRUE;
}

extern "C" int WINAPI GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerServiceInstance<I_PiBundle>(serviceId, service, kBundleServiceId, &g_app.Bundle());
}
