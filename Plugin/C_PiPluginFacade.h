/*
 * Serves the host's lookups by forwarding them to the container that its own builder fills.
 * Initialize has to succeed first; before that the lookups find nothing.
 */
#pragma once
// All the host sees of the framework: builds the plug-in system once and
// answers lookups afterwards.
#include "C_PiPluginBuilder.h"

class C_PiPluginFacade : public I_PiPluginFacade {
public:
    C_PiPluginFacade() = default;
    C_PiPluginFacade(const C_PiPluginFacade&) = delete;
    C_PiPluginFacade& operator=(const C_PiPluginFacade&) = delete;

    bool Initialize(const wchar_t* configFile) override;
    unsigned int GetExtensionPointCount() override;
    I_PiExtensionPoint* GetExtensionPointAt(unsigned int index) override;
    I_PiExtensionPoint* FindExtensionPoint(const wchar_t* extensionPointId) override;
    I_PiPlugin* FindPlugin(const wchar_t* extensionPointId, const wchar_t* pluginId) override;

    virtual ~C_PiPluginFacade() = default;
    virtual C_PiPluginBuilder* GetBuilder() { return &m_builder; }

private:
    C_PiPluginBuilder m_builder;
    // Borrowed from the builder and never deleted here; null until the first successful
    // Initialize.
    C_PiExtensionContainer* m_extensions = nullptr;
};
