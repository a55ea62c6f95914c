/*
 * Implements the seven I_PiPlugin operations once on top of the service interface given as
 * Service, so a concrete plug-in supplies only its service's own operations. Both ids start empty,
 * and T_BundleTemplate's FindPlugin compares them, so they must be set before a lookup by id.
 */
#pragma once
// The common half of every plug-in: ids, additional information and facade.
#include <string>
#include "PluginInterfaces.h"

template <class Service>
class T_PluginTemplate : public Service {
public:
    // Points into the member string; a later SetInterfaceID may invalidate the pointer.
    const wchar_t* GetInterfaceID() override { return m_interfaceId.c_str(); }
    const wchar_t* GetPluginID() override { return m_pluginId.c_str(); }

    void SetAdditionalInformation(const wchar_t* text) override
    {
        // Null or empty text keeps the earlier value, so a text once set cannot be cleared.
        if (text != nullptr && text[0] != L'\0') m_additionalInformation = text;
    }

    // The pointer is passed on unchecked, so an override of OnCollaborator must expect null.
    void AddCollaborator(I_PiPlugin* collaborator) override { OnCollaborator(collaborator); }
    void SetExtraConfig(IXMLDOMNode*) override {}
    I_PiPluginFacade* GetFacade() override { return m_facade; }
    void SetFacade(I_PiPluginFacade* facade) override { m_facade = facade; }

    virtual ~T_PluginTemplate() = default;

    virtual void SetInterfaceID(const wchar_t* text)
    {
        if (text != nullptr && text[0] != L'\0') m_interfaceId = text;
    }

    virtual void SetPluginID(const wchar_t* text)
    {
        if (text != nullptr && text[0] != L'\0') m_pluginId = text;
    }

    virtual void OnCollaborator(I_PiPlugin*) {}

    const std::wstring& AdditionalInformation() const { return m_additionalInformation; }

private:
    I_PiPluginFacade* m_facade = nullptr;
    std::wstring m_interfaceId;
    std::wstring m_pluginId;
    std::wstring m_additionalInformation;
};
