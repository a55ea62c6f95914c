#pragma once
// What the builder knows of a configuration node: an opaque handle and its
// role. A handle is a COM pointer to a DOM node, so the node of an
// ExtraConfig element can be handed to a plug-in as it is.
#include <cstdint>

struct IXMLDOMNode;
using ConfigNode = IXMLDOMNode*;

enum class ConfigNodeKind : std::int32_t {
    Other = 0,
    File = 1,
    ExtensionPoint = 2,
    Plugin = 3,
    AdditionalInformation = 4,
    Collaboration = 5,
    ExtraConfig = 6,
    NextPluginFile = 7,
};
