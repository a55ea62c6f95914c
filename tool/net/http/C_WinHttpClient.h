#pragma once
// One HTTPS GET through WinHTTP, presenting the client certificate of a
// PKCS#12 file and using the proxy the user's browser settings describe.
#include <windows.h>
#include <winhttp.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tool/net/http/NetHandles.h"

class AsyncRequest;

// Default of the proxy probe setting: the address the proxy is looked up for.
extern const wchar_t* const kDefaultProxyProbeAddress;

class C_WinHttpClient {
public:
    // Large reads: each one costs a platform call whatever its size.
    static constexpr DWORD kChunkSize = 1 << 20;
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
    // Asks for the body from byte `offset` on, provided the server's file still
    // matches `validator` (an ETag or Last-Modified it gave before); otherwise
    // the server sends the whole file. Set before SendRequest.
    void SetResumeFrom(uint64_t offset, const std::wstring& validator);
    // Asked every few tens of milliseconds while the client waits for the
    // server (sending, the response head, each read); true gives the request
    // up at once, and the step fails with code 14.
    void SetGiveUp(std::function<bool()> giveUp) { m_giveUp = std::move(giveUp); }

    bool Open();
    bool Connect();
    bool OpenRequest();
    bool SendRequest();
    // Up to kChunkSize bytes of the body (whole chunks from a server that
    // keeps up, what has arrived from a slower one); a count of 0 marks its end.
    bool ReadData(Chunk& buffer, DWORD& count);
    void Close();

    // Outcome of the last operation: 0-3 the response status class (from the
    // response head on), 4-13 the failing step, 14 given up by the caller.
    int32_t ErrorCode() const { return m_errorCode; }
    static constexpr int32_t kGivenUp = 14;

    // The response head, read once when SendRequest succeeds.
    DWORD Status() const { return m_status; }  // 0 before a response head
    const std::wstring& StatusText() const { return m_statusText; }
    // Where the body starts in the whole file: the start of a 206 answer's
    // range, otherwise 0.
    uint64_t BodyOffset() const { return m_bodyOffset; }
    // The last byte of a 206 answer's range and the whole file's size it
    // names (-1 when it names none or the answer is no 206).
    uint64_t RangeLast() const { return m_rangeLast; }
    int64_t RangeTotal() const { return m_rangeTotal; }
    // The size of the whole file as the answer announces it: a 206 answer's
    // range total, else the Content-Length; -1 when unknown.
    int64_t AnnouncedTotal() const;
    // What a later range request can be validated with: the strong ETag, else
    // Last-Modified; empty when the server gave neither.
    const std::wstring& Validator() const { return m_validator; }
    int64_t BodyLength() const { return m_bodyLength; }  // -1 when not announced
    uint64_t BodyReceived() const { return m_bodyReceived; }

    // Why the failing step failed: the error the platform reported there
    // (0 when it reported none), and the proxy the session went through.
    DWORD PlatformError() const { return m_platformError; }
    const std::wstring& ProxyInUse() const { return m_proxyInUse; }
    const std::wstring& CertificateFile() const { return m_certificateFile; }
    bool HasProxyCredentials() const { return !m_proxyUser.empty(); }

private:
    bool LoadCertificate();
    bool DetectProxy(const std::wstring& probeAddress);
    bool AttachClientCertificate();
    void ReadResponseHead();
    // Chooses the size of the next read from the server's pace.
    void TakePace(DWORD read);
    // The response status as error codes 0-3.
    int32_t StatusClass() const;
    bool Fail(int32_t code);
    bool FailWith(int32_t code, DWORD error);

    UniqueWinHttpHandle m_session;
    UniqueWinHttpHandle m_connection;
    UniqueWinHttpHandle m_request;
    std::shared_ptr<AsyncRequest> m_async;
    std::function<bool()> m_giveUp;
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
    bool m_wholeChunks = false;  // the next read asks for a whole chunk
    ULONGLONG m_paceStart = 0;  // the bytes since then tell the server's pace
    uint64_t m_paceBytes = 0;
    DWORD m_proxyAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    std::wstring m_proxyList;
    std::wstring m_proxyBypass;
    int32_t m_errorCode = 0;
    std::wstring m_rangeHeaders;
    DWORD m_status = 0;
    std::wstring m_statusText;
    uint64_t m_bodyOffset = 0;
    uint64_t m_rangeLast = 0;
    int64_t m_rangeTotal = -1;
    std::wstring m_validator;
    int64_t m_bodyLength = -1;  // the announced Content-Length; -1 when none
    uint64_t m_bodyReceived = 0;
    DWORD m_platformError = 0;
    std::wstring m_proxyInUse;
};
