// The library's one export: the facade, for the host it was built for.
#include "CPluginApp.h"
#include "shared/plugin/ServiceInstance.h"

extern "C" int WINAPI GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerServiceInstance<I_PiPluginFacade>(serviceId, service, kPluginFacadeServiceId,
                                                   thePluginApp.GetFacade());
}
