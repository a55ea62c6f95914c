/*
 * Keeps plug-in pointers in the order AddPlugin received them and answers lookups by walking that
 * order. A concrete bundle adds its plug-ins first; callers then reach them by id pair through
 * FindPlugin or by position through GetPluginAt.
 */
#pragma once
// A bundle's ordered list of plug-ins. The list does not own them: they are
// members of the concrete bundle class.
#include <algorithm>
#include <cwchar>
#include <vector>
#include "PluginInterfaces.h"

template <class Bundle = I_PiBundle>
class T_BundleTemplate : public Bundle {
public:
    T_BundleTemplate() { m_plugins.reserve(10); }

    I_PiPlugin* FindPlugin(const wchar_t* interfaceId, const wchar_t* pluginId) override
    {
        // Empty ids match nothing, so a plug-in whose ids were not set yet is reachable only by
        // index.
        if (interfaceId == nullptr || interfaceId[0] == L'\0') return nullptr;
        if (pluginId == nullptr || pluginId[0] == L'\0') return nullptr;
        for (I_PiPlugin* plugin : m_plugins) {
            // The comparison is case-sensitive, and of two plug-ins with the same pair the one
            // added first wins.
            if (std::wcscmp(plugin->GetInterfaceID(), interfaceId) == 0 &&
                std::wcscmp(plugin->GetPluginID(), pluginId) == 0)
                return plugin;
        }
        return nullptr;
    }

    unsigned int GetPluginCount() override { return static_cast<unsigned int>(m_plugins.size()); }

    I_PiPlugin* GetPluginAt(unsigned int index) override
    {
        return index < m_plugins.size() ? m_plugins[index] : nullptr;
    }

    // Declared here and not in the interface, so its table entries come after the contract's
    // operations and leave their order alone.
    virtual ~T_BundleTemplate() = default;

    virtual void AddPlugin(I_PiPlugin* plugin)
    {
        if (plugin != nullptr) m_plugins.push_back(plugin);
    }

    virtual void RemovePlugin(I_PiPlugin* plugin)
    {
        auto it = std::find(m_plugins.begin(), m_plugins.end(), plugin);
        // Later entries move down: after removing index 1 of three, the former index 2 answers at
        // 1.
        if (plugin != nullptr && it != m_plugins.end()) m_plugins.erase(it);
    }

    virtual void RemoveAllPlugins() { m_plugins.clear(); }

private:
    std::vector<I_PiPlugin*> m_plugins;
};
