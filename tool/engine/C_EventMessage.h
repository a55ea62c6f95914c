#pragma once
// What a work tells the window through the event queue: a code and a text
// (usually the file name, path or address the message is about).
#include <string>

class C_EventMessage {
public:
    explicit C_EventMessage(int code) : m_code(code) {}
    virtual ~C_EventMessage() = default;

    // A null text gives an empty text.
    void SetText(const wchar_t* text) { m_text = text ? text : L""; }
    int Code() const { return m_code; }
    const std::wstring& Text() const { return m_text; }

private:
    int m_code;
    std::wstring m_text;
};
