#pragma once
// What a work tells the window through the event queue: a code and a text
// (usually the file name, path or address the message is about), and
// optionally a detail line of the tool's own, such as the reason of a failure.
#include <string>

class C_EventMessage {
public:
    explicit C_EventMessage(int code) : m_code(code) {}
    virtual ~C_EventMessage() = default;

    // A null text gives an empty text.
    void SetText(const wchar_t* text) { m_text = text ? text : L""; }
    // The log pane writes it as a line of its own after the event's line;
    // empty: no such line.
    void SetDetail(const std::wstring& detail) { m_detail = detail; }
    int Code() const { return m_code; }
    const std::wstring& Text() const { return m_text; }
    const std::wstring& Detail() const { return m_detail; }

private:
    int m_code;
    std::wstring m_text;
    std::wstring m_detail;
};
