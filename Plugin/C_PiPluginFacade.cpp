/*
 * Passes lookups on to the container the builder fills, and answers with zero or null until
 * Initialize has succeeded once.
 */
#include "C_PiPluginFacade.h"

bool C_PiPluginFacade::Initialize(const wchar_t* configFile)
{
    C_PiExtensionContainer* extensions = GetBuilder()->Build(configFile, this);
    // A refused call keeps what an earlier one built reachable.
    if (extensions == nullptr) return false;
    // Set only after Build returns. During a first Initialize, a plug-in that queries the facade
    // from within SetFacade or AddCollaborator still finds nothing.
    m_extensions = extensions;
    return true;
}

unsigned int C_PiPluginFacade::GetExtensionPointCount()
{
    return m_extensions ? m_extensions->GetExtensionPointCount() : 0;
}

I_PiExtensionPoint* C_PiPluginFacade::GetExtensionPointAt(unsigned int index)
{
    return m_extensions ? m_extensions->GetExtensionPointAt(index) : nullptr;
}

I_PiExtensionPoint* C_PiPluginFacade::FindExtensionPoint(const wchar_t* extensionPointId)
{
    return m_extensions ? m_extensions->FindExtensionPoint(extensionPointId) : nullptr;
}

I_PiPlugin* C_PiPluginFacade::FindPlugin(const wchar_t* extensionPointId, const wchar_t* pluginId)
{
    return m_extensions ? m_extensions->FindPlugin(extensionPointId, pluginId) : nullptr;
}
