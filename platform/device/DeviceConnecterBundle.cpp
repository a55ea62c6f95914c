// The stand-in bundle of the device plug-ins the main program asks for.
#include "platform/device/C_StandInDeviceConnecter.h"
#include "platform/device/C_StandInSerialNorInfo.h"
#include "shared/plugin/ServiceInstance.h"
#include "shared/plugin/T_BundleTemplate.h"

namespace {

class C_DeviceConnecterBundle : public T_BundleTemplate<I_PiBundle> {
public:
    C_DeviceConnecterBundle()
    {
        // Registers the addresses of members, which are built before this body runs and live
        // exactly as long as the bundle.
        AddPlugin(&m_connecter);
        AddPlugin(&m_serialInfo);
    }

private:
    C_StandInDeviceConnecter m_connecter;
    C_StandInSerialNorInfo m_serialInfo;
};

// The one instance behind GetServiceInstance; it lives until the module is unloaded, and its
// plug-ins with it.
C_DeviceConnecterBundle g_bundle;

} // namespace

extern "C" int WINAPI GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerServiceInstance<I_PiBundle>(serviceId, service, kBundleServiceId, &g_bundle);
}
