#pragma once
// Turns the configuration files into extension points: reads each file
// depth first, loads bundles, files plug-ins, and once every file is read
// hands each plug-in the facade and its collaborators.
#include <string>
#include <vector>

#include "C_PiBundleContainer.h"
#include "C_PiExtensionContainer.h"
#include "C_PiPluginConfigFileLoader.h"

class C_PiPluginBuilder {
public:
    C_PiPluginBuilder() = default;
    C_PiPluginBuilder(const C_PiPluginBuilder&) = delete;
    C_PiPluginBuilder& operator=(const C_PiPluginBuilder&) = delete;
    // Members go in reverse order: the extension points, with every plug-in
    // record, are gone before any bundle library is freed.
    virtual ~C_PiPluginBuilder() = default;

    virtual C_PiExtensionContainer* Build(const wchar_t* configFile, I_PiPluginFacade* facade);
    virtual C_PiBundleContainer* GetBundleContainer() { return &m_bundles; }
    virtual C_PiExtensionContainer* GetExtensionContainer() { return &m_extensions; }
    virtual C_PiPluginConfigFileLoader* GetConfigFileLoader() { return &m_loader; }
    virtual void LoadPluginFile(const wchar_t* path);
    virtual void ProcessChildren(C_PiPluginConfigFileContentProvider* provider, ConfigNode node);
    // True when the walk goes into the node.
    virtual bool ProcessNode(C_PiPluginConfigFileContentProvider* provider, ConfigNode node);
    virtual void CreatePlugin(const wchar_t* extensionPointId, const wchar_t* pluginId, const wchar_t* bundlePath);
    // The path made full against the folder of the provider's file; the path
    // as written when that fails. Never touches the current directory.
    virtual std::wstring ResolvePath(C_PiPluginConfigFileContentProvider* provider, const wchar_t* path);
    // The record of the plug-in whose element directly contains the node.
    virtual C_PiPluginDelegate* FindPluginDelegate(C_PiPluginConfigFileContentProvider* provider, ConfigNode node);

private:
    void ReadPluginFile(const wchar_t* path);

    C_PiBundleContainer m_bundles;
    C_PiExtensionContainer m_extensions;
    C_PiPluginConfigFileLoader m_loader;
    // Files being read right now, as upper-case full paths: a chain that
    // comes back to one of them is refused instead of recursing forever.
    std::vector<std::wstring> m_filesBeingRead;
};
