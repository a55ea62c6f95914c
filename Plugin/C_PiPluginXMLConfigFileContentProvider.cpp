/*
 * Reads a configuration file through an MSXML DOM document. Open loads the file and only then
 * replaces the stored document, path and folder. The stepping methods hand out raw node pointers,
 * each carrying one reference that the caller returns through ReleaseNode, and give null once
 * Close has dropped the document. Text and attribute reads give an empty string on failure, so
 * callers cannot tell an absent attribute from an empty one.
 */
#include "C_PiPluginXMLConfigFileContentProvider.h"

#include "shared/win/MsxmlDocument.h"

using Microsoft::WRL::ComPtr;

namespace {
std::wstring FolderOf(const std::wstring& path)
{
    // Whichever slash comes last counts, and it is kept: conf/main.xml gives conf/ while a bare
    // main.xml gives an empty folder.
    size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// Only S_OK with a node counts: S_FALSE means "none", anything else failed.
ConfigNode Detached(HRESULT result, ComPtr<IXMLDOMNode>& node)
{
    // Detach passes the reference on to the caller. With Get, the ComPtr would release the node
    // and leave the caller a dangling pointer.
    return result == S_OK ? node.Detach() : nullptr;
}

std::wstring TextOf(IXMLDOMNode* node)
{
    Bstr text;
    if (node == nullptr || node->get_text(text.put()) != S_OK) return {};
    return text.str();
}
}  // namespace

C_PiPluginXMLConfigFileContentProvider::~C_PiPluginXMLConfigFileContentProvider() { Close(); }

bool C_PiPluginXMLConfigFileContentProvider::Open(const wchar_t* path)
{
    if (path == nullptr || path[0] == L'\0') return false;
    ComPtr<IXMLDOMDocument> document = CreateDomDocument30();
    if (!document) return false;
    // This has to be set before load to affect parsing. White space between elements then shows up
    // as text nodes, which GetNodeKind reports as Other.
    document->put_preserveWhiteSpace(VARIANT_TRUE);
    // A file is read completely before load returns, never in the background.
    document->put_async(VARIANT_FALSE);
    BstrVariant source(path);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // A malformed file makes load return S_FALSE with loaded set to false, so a plain test for a
    // failed HRESULT would miss it. The members are still untouched here, so a failed Open keeps
    // an earlier document.
    if (!source.ok() || document->load(source.get(), &loaded) != S_OK || loaded != VARIANT_TRUE) return false;
    m_document = document;
    m_path = path;
    m_folder = FolderOf(m_path);
    return true;
}

void C_PiPluginXMLConfigFileContentProvider::Close() { m_document.Reset(); }

ComPtr<IXMLDOMNode> C_PiPluginXMLConfigFileContentProvider::SelectFileElement()
{
    ComPtr<IXMLDOMNode> file;
    // The query is relative to the document, so it matches only the top element and not a File
    // element nested deeper.
    Bstr query(L"File");
    if (!m_document || query.get() == nullptr) return nullptr;
    if (m_document->selectSingleNode(query.get(), file.GetAddressOf()) != S_OK) return nullptr;
    return file;
}

ConfigNode C_PiPluginXMLConfigFileContentProvider::GetRootNode()
{
    ComPtr<IXMLDOMNode> file = SelectFileElement();
    if (!file) return nullptr;
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (file->get_attributes(attributes.GetAddressOf()) != S_OK || !attributes) return nullptr;
    ComPtr<IXMLDOMNode> version;
    Bstr name(L"Version");
    // The Version attribute only has to be present; its value is not looked at. Without it there
    // is no root, and the builder reports an illegal file format.
    if (name.get() == nullptr || attributes->getNamedItem(name.get(), version.GetAddressOf()) != S_OK || !version)
        return nullptr;
    return file.Detach();
}

ConfigNode C_PiPluginXMLConfigFileContentProvider::GetParentNode(ConfigNode node)
{
    if (node == nullptr || !m_document) return nullptr;
    ComPtr<IXMLDOMNode> parent;
    return Detached(node->get_parentNode(parent.GetAddressOf()), parent);
}

ConfigNode C_PiPluginXMLConfigFileContentProvider::GetFirstChild(ConfigNode node)
{
    if (node == nullptr || !m_document) return nullptr;
    ComPtr<IXMLDOMNode> child;
    return Detached(node->get_firstChild(child.GetAddressOf()), child);
}

ConfigNode C_PiPluginXMLConfigFileContentProvider::GetNextSibling(ConfigNode node)
{
    if (node == nullptr || !m_document) return nullptr;
    ComPtr<IXMLDOMNode> sibling;
    return Detached(node->get_nextSibling(sibling.GetAddressOf()), sibling);
}

// A node keeps its document alive by itself, so it is given back even after Close.
void C_PiPluginXMLConfigFileContentProvider::ReleaseNode(ConfigNode node)
{
    if (node != nullptr) node->Release();
}

ConfigNodeKind C_PiPluginXMLConfigFileContentProvider::GetNodeKind(ConfigNode node)
{
    if (node == nullptr || !m_document) return ConfigNodeKind::Other;
    struct Element {
        const wchar_t* name;
        ConfigNodeKind kind;
    };
    static const Element elements[] = {
        {L"ExtensionPoint", ConfigNodeKind::ExtensionPoint},
        {L"Plugin", ConfigNodeKind::Plugin},
        {L"AdditionalInformation", ConfigNodeKind::AdditionalInformation},
        {L"Collaboration", ConfigNodeKind::Collaboration},
        {L"ExtraConfig", ConfigNodeKind::ExtraConfig},
        {L"NextPluginFile", ConfigNodeKind::NextPluginFile},
    };
    Bstr name;
    if (node->get_nodeName(name.put()) == S_OK) {
        std::wstring text = name.str();
        for (const Element& element : elements) {
            // Names must match exactly, letter case included: an element called plugin ends up as
            // Other.
            if (text == element.name) return element.kind;
        }
    }
    // The root element File is the element of that name whose parent is the
    // document itself. Compared by structure: some DOM implementations hand
    // out a new COM object for every request of a node.
    if (name.str() != L"File") return ConfigNodeKind::Other;
    ComPtr<IXMLDOMNode> parent;
    DOMNodeType parentType = NODE_INVALID;
    // The first result is tested before parent is used, because a node without a parent gives
    // S_FALSE and leaves the pointer null.
    if (node->get_parentNode(parent.GetAddressOf()) != S_OK || parent->get_nodeType(&parentType) != S_OK)
        return ConfigNodeKind::Other;
    return parentType == NODE_DOCUMENT ? ConfigNodeKind::File : ConfigNodeKind::Other;
}

// For an element, MSXML's text takes in the text of its descendants too.
std::wstring C_PiPluginXMLConfigFileContentProvider::GetNodeText(ConfigNode node) { return TextOf(node); }

std::wstring C_PiPluginXMLConfigFileContentProvider::GetAttribute(ConfigNode node, const wchar_t* name)
{
    if (node == nullptr || name == nullptr || name[0] == L'\0') return {};
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    // Not every node type has attributes; for a text node MSXML leaves the map null.
    if (node->get_attributes(attributes.GetAddressOf()) != S_OK || !attributes) return {};
    Bstr attributeName(name);
    ComPtr<IXMLDOMNode> attribute;
    // A missing attribute gives S_FALSE and so an empty string. For Enable the builder takes that
    // as enabled.
    if (attributeName.get() == nullptr ||
        attributes->getNamedItem(attributeName.get(), attribute.GetAddressOf()) != S_OK)
        return {};
    return TextOf(attribute.Get());
}
