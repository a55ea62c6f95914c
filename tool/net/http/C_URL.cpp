/*
 * Splits a URL into member buffers that the accessors then read. Reset points the WinHTTP record
 * at those buffers, and Parse has WinHttpCrackUrl fill them. After a failed Parse the parts are
 * empty and the port is 0.
 */
#include "tool/net/http/C_URL.h"

#include <cwchar>

C_URL::C_URL() { Reset(); }

void C_URL::Reset() {
    m_components = {};
    m_components.dwStructSize = sizeof(m_components);
    m_scheme[0] = m_host[0] = m_user[0] = m_password[0] = L'\0';
    m_path[0] = m_extraInfo[0] = m_url[0] = L'\0';
    m_components.lpszScheme = m_scheme;
    m_components.dwSchemeLength = 260;
    m_components.lpszHostName = m_host;
    m_components.dwHostNameLength = 260;
    m_components.lpszUserName = m_user;
    m_components.dwUserNameLength = 260;
    m_components.lpszPassword = m_password;
    m_components.dwPasswordLength = 260;
    m_components.lpszUrlPath = m_path;
    m_components.dwUrlPathLength = 4096;
    m_components.lpszExtraInfo = m_extraInfo;
    m_components.dwExtraInfoLength = 4096;
    m_port = 0;
}

bool C_URL::Parse(const wchar_t* url) {
    // WinHttpCrackUrl replaces the lengths with those it found, so the capacities are set again.
    Reset();
    if (url == nullptr) return false;
    const size_t length = std::wcslen(url);
    // The copy holds at most 4095 units and its terminator.
    if (length >= 4096) return false;
    std::wmemcpy(m_url, url, length + 1);
    if (!::WinHttpCrackUrl(m_url, static_cast<DWORD>(length), 0, &m_components)) {
        // A failed split may leave some parts filled.
        Reset();
        return false;
    }
    m_port = m_components.nPort;
    return true;
}
