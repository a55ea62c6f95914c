#pragma once
// The framework's record of one filed plug-in and of the collaborations its
// configuration names. The plug-in belongs to its bundle library.
#include <string>
#include <utility>
#include <vector>

#include "shared/plugin/PluginInterfaces.h"

class C_PiExtensionContainer;

class C_PiPluginDelegate {
public:
    explicit C_PiPluginDelegate(I_PiPlugin* plugin);
    C_PiPluginDelegate(const C_PiPluginDelegate&) = delete;
    C_PiPluginDelegate& operator=(const C_PiPluginDelegate&) = delete;
    virtual ~C_PiPluginDelegate() = default;

    I_PiPlugin* GetPlugin() const { return m_plugin; }
    void AddCollaboration(const wchar_t* extensionPointId, const wchar_t* pluginId);
    // Hands the plug-in every collaborator that exists, in configuration order.
    void ConnectCollaborators(C_PiExtensionContainer* container);

private:
    I_PiPlugin* m_plugin;
    std::vector<std::pair<std::wstring, std::wstring>> m_collaborations;
};
