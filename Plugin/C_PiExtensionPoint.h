#pragma once
// A named collection of plug-ins of one interface, in the order they were
// filed; no two share a plug-in id.
#include <map>
#include <string>
#include <vector>

#include "C_PiPluginDelegate.h"
#include "shared/plugin/PluginInterfaces.h"

class C_PiExtensionPoint : public I_PiExtensionPoint {
public:
    explicit C_PiExtensionPoint(const wchar_t* id);
    C_PiExtensionPoint(const C_PiExtensionPoint&) = delete;
    C_PiExtensionPoint& operator=(const C_PiExtensionPoint&) = delete;

    const wchar_t* GetID() override { return m_id.c_str(); }
    unsigned int GetPluginCount() override { return static_cast<unsigned int>(m_records.size()); }
    I_PiPlugin* GetPluginAt(unsigned int index) override;
    I_PiPlugin* FindPlugin(const wchar_t* pluginId) override;

    virtual ~C_PiExtensionPoint();

    // The record of the plug-in; an existing record with the same plug-in id
    // wins and the new plug-in is not filed.
    C_PiPluginDelegate* InsertPlugin(I_PiPlugin* plugin);
    C_PiPluginDelegate* FindPluginDelegate(const wchar_t* pluginId);
    C_PiPluginDelegate* GetPluginDelegateAt(unsigned int index);

private:
    std::wstring m_id;
    std::vector<C_PiPluginDelegate*> m_records;
    std::map<std::wstring, C_PiPluginDelegate*> m_byId;
};
