// A bundle whose plug-ins write every call the framework makes into the
// journal, as "<bundle>.<plug-in id> <operation> [argument]", and whose
// unloading writes "<bundle> unload".
#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>
#include <string>

#include "Journal.h"
#include "RecorderService.h"
#include "RecordingBundle.h"
#include "shared/plugin/ServiceInstance.h"
#include "shared/plugin/T_BundleTemplate.h"
#include "shared/plugin/T_PluginTemplate.h"

namespace {
// The plug-in must not be null, as its id is read in either case. One that does not implement
// I_PbRecorder is written with a question mark, for example "?.Alpha".
std::wstring NameOf(I_PiPlugin* plugin)
{
    auto* recorder = dynamic_cast<I_PbRecorder*>(plugin);
    return std::wstring(recorder ? recorder->BundleName() : L"?") + L"." + plugin->GetPluginID();
}

std::wstring TextOf(IXMLDOMNode* node)
{
    // get_text hands over a BSTR that the caller owns, so it is copied with its own length and
    // then freed.
    BSTR text = nullptr;
    if (node == nullptr || node->get_text(&text) != S_OK) return L"<no text>";
    std::wstring result(text, ::SysStringLen(text));
    ::SysFreeString(text);
    return result;
}

// The calls are recorded before they are passed on to the template, so the journal shows the order
// in which the framework made them.
class C_RecordingPlugin : public T_PluginTemplate<I_PbRecorder> {
public:
    C_RecordingPlugin(const wchar_t* interfaceId, const wchar_t* pluginId)
    {
        SetInterfaceID(interfaceId);
        SetPluginID(pluginId);
    }

    const wchar_t* BundleName() override { return TEST_BUNDLE_NAME; }

    void SetAdditionalInformation(const wchar_t* text) override
    {
        Record(L"SetAdditionalInformation " + std::wstring(text ? text : L"<null>"));
        T_PluginTemplate::SetAdditionalInformation(text);
    }

    void SetExtraConfig(IXMLDOMNode* node) override { Record(L"SetExtraConfig " + TextOf(node)); }

    void SetFacade(I_PiPluginFacade* facade) override
    {
        Record(L"SetFacade");
        T_PluginTemplate::SetFacade(facade);
    }

    void OnCollaborator(I_PiPlugin* collaborator) override { Record(L"AddCollaborator " + NameOf(collaborator)); }

private:
    void Record(const std::wstring& call) { JournalAppend((NameOf(this) + L" " + call).c_str()); }
};

// Holds its plug-ins as members and registers their addresses, so they live exactly as long as the
// bundle. Members are constructed before the constructor body runs, which is why RegisterPlugins
// may use them there.
class C_Bundle : public T_BundleTemplate<I_PiBundle> {
public:
    C_Bundle() { RegisterPlugins(); }
    ~C_Bundle() override { JournalAppend(TEST_BUNDLE_NAME L" unload"); }

    virtual void RegisterPlugins()
    {
        AddPlugin(&m_alpha);
        AddPlugin(&m_beta);
        AddPlugin(&m_gamma);
    }

private:
    C_RecordingPlugin m_alpha{L"I_PbRecorder", L"Alpha"};
    C_RecordingPlugin m_beta{L"I_PbRecorder", L"Beta"};
    C_RecordingPlugin m_gamma{L"I_PbOther", L"Gamma"};
};

// One bundle per library, constructed when the library is loaded and destroyed when it is
// unloaded; that destruction writes the unload line.
C_Bundle g_bundle;
}  // namespace

int AnswerRecordingBundle(const wchar_t* serviceId, void** service)
{
    return AnswerServiceInstance<I_PiBundle>(serviceId, service, kBundleServiceId, &g_bundle);
}
