#pragma once
// Plain WinHTTP against the run's nginx with the test client certificate:
// the least a program needs to fetch a file there.
#include <windows.h>
#include <winhttp.h>

#include <functional>
#include <string>

#include "tool/net/http/NetHandles.h"

class RawHttps {
public:
    // Imports the client certificate and connects to localhost:VYR3_HTTPS_PORT.
    RawHttps();
    bool Ready() const { return static_cast<bool>(m_connection); }

    // GETs path and hands its body to sink in reads of up to readSize bytes;
    // true when the status was 200 and every read and sink succeeded.
    bool Get(const std::wstring& path, DWORD readSize, const std::function<bool(const char*, DWORD)>& sink);

private:
    UniqueCertStore m_store;
    UniqueCertContext m_certificate;
    UniqueWinHttpHandle m_session;
    UniqueWinHttpHandle m_connection;
};
