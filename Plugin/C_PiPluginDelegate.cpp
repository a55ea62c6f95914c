/*
 * Keeps collaborations as pairs of ids while the configuration is read, and turns them into
 * plug-in pointers only in ConnectCollaborators, when the container can answer for them.
 */
#include "C_PiPluginDelegate.h"

#include "C_PiExtensionContainer.h"

C_PiPluginDelegate::C_PiPluginDelegate(I_PiPlugin* plugin) : m_plugin(plugin) { m_collaborations.reserve(10); }

void C_PiPluginDelegate::AddCollaboration(const wchar_t* extensionPointId, const wchar_t* pluginId)
{
    if (extensionPointId == nullptr || extensionPointId[0] == L'\0') return;
    if (pluginId == nullptr || pluginId[0] == L'\0') return;
    // The pair stores copies, so callers may pass the text of temporary strings.
    m_collaborations.emplace_back(extensionPointId, pluginId);
}

void C_PiPluginDelegate::ConnectCollaborators(C_PiExtensionContainer* container)
{
    if (container == nullptr) return;
    for (const auto& [extensionPointId, pluginId] : m_collaborations) {
        I_PiPlugin* collaborator = container->FindPlugin(extensionPointId.c_str(), pluginId.c_str());
        if (collaborator != nullptr) m_plugin->AddCollaborator(collaborator);
    }
}
