#pragma once
// One HTTPS GET through WinHTTP, presenting the client certificate of a
// PKCS#12 file and using the proxy the user's browser settings describe.
#include <windows.h>
#include <winhttp.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/net/NetHandles.h"

// Default of the proxy probe setting: the address the proxy is looked up for.
extern const wchar_t* const kDefaultProxyProbeAddress;

class C_WinHttpClient {
public:
    static constexpr DWORD kChunkSize = 8192;
    using Chunk = std::array<char, kChunkSize>;
    static constexpr DWORD kDefaultTimeoutMs = 15000;

    explicit C_WinHttpClient(const std::wstring& proxyProbeAddress = kDefaultProxyProbeAddress,
                             DWORD timeoutMs = kDefaultTimeoutMs);
    virtual ~C_WinHttpClient();
    C_WinHttpClient(const C_WinHttpClient&) = delete;
    C_WinHttpClient& operator=(const C_WinHttpClient&) = delete;

    void SetHost(const std::wstring& host) { m_host = host; }
    void SetPort(const std::wstring& port) { m_port = port; }
    void SetObjectName(const std::wstring& objectName) { m_objectName = objectName; }
    void SetCertificatePassword(const std::wstring& password) { m_certificatePassword = password; }
    void SetCertificateFile(const std::wstring& file) { m_certificateFile = file; }
    void SetProxyCredentials(const std::wstring& user, const std::wstring& password);

    bool Open();
    bool Connect();
    bool OpenRequest();
    bool SendRequest();
    // Up to kChunkSize bytes of the body; a count of 0 marks its end.
    bool ReadData(Chunk& buffer, DWORD& count);
    void Close();

    // Outcome of the last operation: 0-3 the response status class, 4-13 the
    // failing step.
    int32_t ErrorCode() const { return m_errorCode; }

private:
    bool LoadCertificate();
    bool DetectProxy(const std::wstring& probeAddress);
    bool AttachClientCertificate();

    UniqueWinHttpHandle m_session;
    UniqueWinHttpHandle m_connection;
    UniqueWinHttpHandle m_request;
    std::wstring m_host;
    std::wstring m_port;
    std::wstring m_objectName;
    std::wstring m_certificatePassword;
    std::wstring m_certificateFile;
    const std::wstring m_proxyProbeAddress;
    const DWORD m_timeoutMs;
    std::wstring m_proxyUser;
    std::wstring m_proxyPassword;
    std::vector<BYTE> m_certificateBytes;
    UniqueCertStore m_certificateStore;
    int32_t m_sent = 0;
    DWORD m_proxyAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    std::wstring m_proxyList;
    std::wstring m_proxyBypass;
    int32_t m_errorCode = 0;
    int64_t m_bodyLength = -1;  // the announced Content-Length; -1 when none
    uint64_t m_bodyReceived = 0;
};
