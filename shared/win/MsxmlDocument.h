#pragma once
// What every reader of XML files through MSXML 3.0 needs: owners for BSTR
// texts and a new DOM document.
#include <windows.h>
#include <msxml2.h>
#include <ole2.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <string>

// Owns one BSTR, whether passed in or received.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text) : m_text(text ? ::SysAllocString(text) : nullptr) {}
    ~Bstr() { ::SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR get() const { return m_text; }
    BSTR* put()
    {
        ::SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    std::wstring str() const { return m_text ? std::wstring(m_text, ::SysStringLen(m_text)) : std::wstring(); }

private:
    BSTR m_text = nullptr;
};

// A string variant holding a copy of the text, cleared on destruction.
class BstrVariant {
public:
    explicit BstrVariant(const wchar_t* text)
    {
        ::VariantInit(&m_value);
        m_value.vt = VT_BSTR;
        m_value.bstrVal = ::SysAllocString(text);
    }
    ~BstrVariant() { ::VariantClear(&m_value); }
    BstrVariant(const BstrVariant&) = delete;
    BstrVariant& operator=(const BstrVariant&) = delete;

    const VARIANT& get() const { return m_value; }
    bool ok() const { return m_value.bstrVal != nullptr; }

private:
    VARIANT m_value;
};

// A new MSXML 3.0 document, or null. The import library carries neither
// the document's class id nor a way to name it, so it is spelled out here.
inline Microsoft::WRL::ComPtr<IXMLDOMDocument> CreateDomDocument30()
{
    constexpr CLSID kClsidDomDocument30 = {0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
    Microsoft::WRL::ComPtr<IUnknown> unknown;
    if (FAILED(::CoCreateInstance(kClsidDomDocument30, nullptr, CLSCTX_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.GetAddressOf()))))
        return nullptr;
    if (FAILED(::OleRun(unknown.Get()))) return nullptr;
    Microsoft::WRL::ComPtr<IXMLDOMDocument> document;
    if (FAILED(unknown->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(document.GetAddressOf()))))
        return nullptr;
    return document;
}
