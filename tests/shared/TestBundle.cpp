// A bundle library with two plug-ins of the test service.
#include "TestService.h"
#include "shared/plugin/ServiceInstance.h"
#include "shared/plugin/T_BundleTemplate.h"
#include "shared/plugin/T_PluginTemplate.h"

namespace {
class C_TestPlugin : public T_PluginTemplate<I_PbTestService> {
public:
    C_TestPlugin(const wchar_t* interfaceId, const wchar_t* pluginId)
    {
        SetInterfaceID(interfaceId);
        SetPluginID(pluginId);
    }
    const wchar_t* BundleName() override { return TEST_BUNDLE_NAME; }
};

class C_Bundle : public T_BundleTemplate<I_PiBundle> {
public:
    // The members below are built before this body runs, so both plug-ins exist when their
    // addresses are handed over. Called from a constructor, the virtual call reaches this class's
    // own version, even if a further class overrides it.
    C_Bundle() { RegisterPlugins(); }
    virtual void RegisterPlugins()
    {
        AddPlugin(&m_first);
        AddPlugin(&m_second);
    }

private:
    C_TestPlugin m_first{L"I_PbTestService", L"First"};
    // Same class as the first, but under another interface ID, so the two differ only in their
    // IDs.
    C_TestPlugin m_second{L"I_PbOther", L"Second"};
};

C_Bundle g_bundle;
}  // namespace

extern "C" int WINAPI GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerServiceInstance<I_PiBundle>(serviceId, service, kBundleServiceId, &g_bundle);
}
