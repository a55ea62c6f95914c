/*
 * Loads the downloaded list into an MSXML document and collects the FileName attributes of the
 * root's direct children. The document is restricted first, then loaded, then walked, as the
 * restrictions have to be in place before parsing. Failure to load or walk the document gives no
 * result, while a single child without a usable name is just skipped.
 */
#include "BookListFile.h"

#include "shared/win/MsxmlDocument.h"
#include "shared/win/UniqueHandle.h"

using Microsoft::WRL::ComPtr;

namespace {
// IXMLDOMDocument2, whose IID the import library lacks.
constexpr IID kIidDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// mingw's msxml2.h declares no __uuidof for these interfaces: name the IIDs.
template <class Interface>
bool Query(IUnknown* object, REFIID iid, ComPtr<Interface>& result)
{
    // ReleaseAndGetAddressOf drops whatever the pointer held before, so a reused result does not
    // leak.
    return SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf())));
}

// The list comes from the network: no DTD, no external entities, no fetching.
void ForbidExternals(IXMLDOMDocument* document)
{
    // Loading must be synchronous: Load reads the outcome as soon as the call returns.
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    ComPtr<IXMLDOMDocument2> document2;
    // setProperty belongs to IXMLDOMDocument2, so the plain document interface has to be queried
    // for it first.
    if (Query(document, kIidDomDocument2, document2)) {
        Bstr name(L"ProhibitDTD");
        VARIANT prohibit;
        ::VariantInit(&prohibit);
        prohibit.vt = VT_BOOL;
        prohibit.boolVal = VARIANT_TRUE;
        document2->setProperty(name.get(), prohibit);
    }
}

bool Load(IXMLDOMDocument* document, const std::wstring& path)
{
    BstrVariant source(path.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // load answers S_FALSE, which SUCCEEDED would accept, when the file cannot be parsed; hence
    // the comparison with S_OK.
    return source.ok() && document->load(source.get(), &loaded) == S_OK && loaded == VARIANT_TRUE;
}

// The FileName attribute's text, or nothing for other nodes.
std::optional<std::wstring> FileNameOf(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    // Child nodes also include comments and text, which have no attributes.
    if (node->get_nodeType(&type) != S_OK || type != NODE_ELEMENT) return std::nullopt;
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (node->get_attributes(&attributes) != S_OK || !attributes) return std::nullopt;
    Bstr name(L"FileName");
    ComPtr<IXMLDOMNode> item;
    // A missing attribute is reported as S_FALSE with a null item. An attribute that is present
    // but empty still counts and yields an empty name.
    if (attributes->getNamedItem(name.get(), &item) != S_OK || !item) return std::nullopt;
    ComPtr<IXMLDOMAttribute> attribute;
    if (!Query(item.Get(), IID_IXMLDOMAttribute, attribute)) return std::nullopt;
    Bstr text;
    if (attribute->get_text(text.put()) != S_OK) return std::nullopt;
    return text.str();
}
}  // namespace

std::optional<std::vector<std::wstring>> ReadBookNames(const std::wstring& bookListPath)
{
    // Declared first so that it is destroyed last: the COM pointers below must be released before
    // the apartment closes.
    ComApartment apartment;
    ComPtr<IXMLDOMDocument> document = CreateDomDocument30();
    if (!document) return std::nullopt;
    ForbidExternals(document.Get());
    if (!Load(document.Get(), bookListPath)) return std::nullopt;
    ComPtr<IXMLDOMElement> root;
    ComPtr<IXMLDOMNodeList> children;
    long length = 0;
    if (document->get_documentElement(&root) != S_OK || !root) return std::nullopt;
    if (root->get_childNodes(&children) != S_OK || !children || children->get_length(&length) != S_OK)
        return std::nullopt;
    // A root without children gives an empty list, which callers can tell from the missing result
    // of a failure.
    std::vector<std::wstring> names;
    for (long i = 0; i < length; ++i) {
        ComPtr<IXMLDOMNode> child;
        if (children->get_item(i, &child) != S_OK || !child) continue;
        if (std::optional<std::wstring> name = FileNameOf(child.Get())) names.push_back(*name);
    }
    return names;
}
