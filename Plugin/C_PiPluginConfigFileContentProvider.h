#pragma once
// Reads one plug-in configuration file for the builder, which never learns
// how the file is stored. Every node an operation returns is a new reference
// that the caller gives back with ReleaseNode.
#include <string>
#include "ConfigNode.h"

class C_PiPluginConfigFileContentProvider {
public:
    virtual ~C_PiPluginConfigFileContentProvider() = default;

    virtual bool Open(const wchar_t* path) = 0;
    virtual void Close() = 0;
    virtual const wchar_t* GetFilePath() = 0;
    // The folder of the file, ending with its separator; empty when the path has none.
    virtual const wchar_t* GetFolder() = 0;
    virtual ConfigNode GetRootNode() = 0;
    virtual ConfigNode GetParentNode(ConfigNode node) = 0;
    virtual ConfigNode GetFirstChild(ConfigNode node) = 0;
    virtual ConfigNode GetNextSibling(ConfigNode node) = 0;
    virtual void ReleaseNode(ConfigNode node) = 0;
    virtual ConfigNodeKind GetNodeKind(ConfigNode node) = 0;
    virtual std::wstring GetNodeText(ConfigNode node) = 0;
    virtual std::wstring GetAttribute(ConfigNode node, const wchar_t* name) = 0;
};
