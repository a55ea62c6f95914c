#pragma once
// The parts of one URL, split by WinHTTP without escaping or unescaping.
#include <windows.h>
#include <winhttp.h>

class C_URL {
public:
    C_URL();
    virtual ~C_URL() = default;

    // False when the URL cannot be split, a part does not fit its buffer, or
    // the URL is 4096 units or longer.
    bool Parse(const wchar_t* url);

    const wchar_t* Scheme() const { return m_scheme; }
    const wchar_t* Host() const { return m_host; }
    const wchar_t* User() const { return m_user; }
    const wchar_t* Password() const { return m_password; }
    // Starts with "/"; never carries the query.
    const wchar_t* Path() const { return m_path; }
    // The query and fragment, starting with "?" or "#".
    const wchar_t* ExtraInfo() const { return m_extraInfo; }
    int Port() const { return m_port; }
    const wchar_t* Url() const { return m_url; }

private:
    void Reset();

    URL_COMPONENTS m_components;
    wchar_t m_scheme[261];
    wchar_t m_host[261];
    wchar_t m_user[261];
    wchar_t m_password[261];
    wchar_t m_path[4097];
    wchar_t m_extraInfo[4097];
    int m_port = 0;
    wchar_t m_url[4097];
};
