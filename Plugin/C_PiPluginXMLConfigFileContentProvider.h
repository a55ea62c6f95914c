#pragma once
// The configuration file read as XML with the MSXML 3.0 DOM. A DOM call that
// reports a failure counts as a missing node or attribute.
#include <windows.h>
#include <msxml2.h>
#include <wrl/client.h>
#include <string>

#include "C_PiPluginConfigFileContentProvider.h"
#include "shared/win/UniqueHandle.h"

class C_PiPluginXMLConfigFileContentProvider : public C_PiPluginConfigFileContentProvider {
public:
    C_PiPluginXMLConfigFileContentProvider() = default;
    C_PiPluginXMLConfigFileContentProvider(const C_PiPluginXMLConfigFileContentProvider&) = delete;
    C_PiPluginXMLConfigFileContentProvider& operator=(const C_PiPluginXMLConfigFileContentProvider&) = delete;
    ~C_PiPluginXMLConfigFileContentProvider() override;

    bool Open(const wchar_t* path) override;
    void Close() override;
    const wchar_t* GetFilePath() override { return m_path.c_str(); }
    const wchar_t* GetFolder() override { return m_folder.c_str(); }
    ConfigNode GetRootNode() override;
    ConfigNode GetParentNode(ConfigNode node) override;
    ConfigNode GetFirstChild(ConfigNode node) override;
    ConfigNode GetNextSibling(ConfigNode node) override;
    void ReleaseNode(ConfigNode node) override;
    ConfigNodeKind GetNodeKind(ConfigNode node) override;
    std::wstring GetNodeText(ConfigNode node) override;
    std::wstring GetAttribute(ConfigNode node, const wchar_t* name) override;

private:
    Microsoft::WRL::ComPtr<IXMLDOMNode> SelectFileElement();

    // Declared first: COM stays initialised until the document is released.
    ComApartment m_apartment;
    Microsoft::WRL::ComPtr<IXMLDOMDocument> m_document;
    std::wstring m_path;
    std::wstring m_folder;
};
