// The walk over a plug-in configuration file, as the builder walks it, on
// mutated files read by MSXML: the root is the File element, every node is
// reached once and the walk ends.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FuzzLoop.h"
#include "Plugin/C_PiPluginXMLConfigFileContentProvider.h"
#include "Plugin/ProviderNode.h"
#include "ScratchFolder.h"

namespace {

const std::vector<std::string> kXmlSeeds = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<File Version=\"1\">\r\n"
    "  <ExtensionPoint ID=\"I_PbDeviceConnecter\" Enable=\"1\">\r\n"
    "    <Plugin ID=\"DeviceConnecter\" Bundle=\"DeviceConnecter.dll\">\r\n"
    "      <AdditionalInformation>\xE8\xAF\xBE\xE6\x9C\xAC</AdditionalInformation>\r\n"
    "      <Collaboration ExtensionPointID=\"I_PbSerialNorInfo\" PluginID=\"SerialNorInfo\"/>\r\n"
    "      <ExtraConfig><Server URL=\"https://localhost/\"/></ExtraConfig>\r\n"
    "    </Plugin>\r\n  </ExtensionPoint>\r\n  <NextPluginFile>more.xml</NextPluginFile>\r\n</File>\r\n",
    "<File Version=\"\"><ExtensionPoint ID=\"A\" Enable=\"0\"><Plugin ID=\"B\"/></ExtensionPoint><!-- c --></File>",
    "<?xml version=\"1.0\"?><!DOCTYPE File [<!ENTITY e \"ExtensionPoint\">]><File Version=\"2\">&e;&amp;&#x4E2D;"
    "<![CDATA[<Plugin>]]></File>",
    "<?xml version=\"1.0\" encoding=\"GBK\"?><File Version=\"1\"><Plugin ID=\"\xD6\xD0\"/></File>",
    "<File><file Version=\"1\"/></File>",
};

// Visits every node below the root without recursion; the number visited,
// or -1 when the walk does not end within `budget` nodes.
long WalkAll(C_PiPluginXMLConfigFileContentProvider& provider, ConfigNode root, long budget) {
    long visited = 0;
    std::vector<ProviderNode> path;
    path.emplace_back(&provider, provider.GetFirstChild(root));
    while (!path.empty()) {
        if (!path.back()) {
            path.pop_back();
            if (path.empty()) break;
            path.back() = ProviderNode(&provider, provider.GetNextSibling(path.back().get()));
            continue;
        }
        if (++visited > budget) return -1;
        const ConfigNode node = path.back().get();
        provider.GetNodeKind(node);
        provider.GetAttribute(node, L"ID");
        provider.GetNodeText(node);
        ProviderNode parent(&provider, provider.GetParentNode(node));
        path.emplace_back(&provider, provider.GetFirstChild(node));
    }
    return visited;
}

TEST(XmlConfigFuzz, WalkEndsFromTheFileElement) {
    ScratchFolder folder;
    const std::wstring path = folder / L"PluginConfig.xml";
    FuzzParser("XML configuration walk", kXmlSeeds, 16384, FuzzIterations(600), [&](const std::string& input) -> std::string {
        if (!WriteFileBytes(path, input)) return "the file could not be written";
        C_PiPluginXMLConfigFileContentProvider provider;
        if (!provider.Open(path.c_str())) return {};
        ProviderNode root(&provider, provider.GetRootNode());
        if (!root) return {};
        if (provider.GetNodeKind(root.get()) != ConfigNodeKind::File) return "the root is not the File element";
        if (WalkAll(provider, root.get(), static_cast<long>(input.size())) < 0) return "more nodes than bytes";
        return {};
    });
}

}  // namespace
