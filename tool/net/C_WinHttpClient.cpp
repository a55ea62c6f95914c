/*
 * Runs one HTTPS GET as a chain of steps that must be called in order: Open, Connect, OpenRequest,
 * SendRequest, then ReadData until its count is 0. Open imports the client certificate, looks up
 * the proxy and creates the session; each later step needs the handle the step before it stored
 * and returns false without it. Failing calls record a step number in m_errorCode, while ReadData
 * sets it from the response status, so a caller needs both the return value and ErrorCode. The
 * handles and the certificate store stay in members until Close or the destructor.
 */
#include "tool/net/C_WinHttpClient.h"

#include <cwchar>
#include <memory>

// Serves as the URL handed to the proxy lookup; the lookup needs some target, and no request is
// sent to it here.
const wchar_t* const kDefaultProxyProbeAddress = L"https://www.microsoft.com/";

namespace {

// Texts the platform hands out are freed with GlobalFree.
struct GlobalTextDeleter {
    void operator()(wchar_t* text) const { ::GlobalFree(text); }
};
using GlobalText = std::unique_ptr<wchar_t, GlobalTextDeleter>;

// Copies the text, so the result outlives the platform's buffer; a null text becomes an empty
// string.
std::wstring TextOf(const GlobalText& text) { return text ? std::wstring(text.get()) : std::wstring(); }

// On Windows the PKCS#12 file's CA certificates land in the store too: the
// client certificate is the one whose private key came with it.
bool HasPrivateKey(PCCERT_CONTEXT certificate) {
    // With a null buffer the call only asks for the property's size, so success means the property
    // exists and nothing is copied.
    DWORD size = 0;
    return ::CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) != FALSE;
}

}  // namespace

C_WinHttpClient::C_WinHttpClient(const std::wstring& proxyProbeAddress, DWORD timeoutMs)
    : m_proxyProbeAddress(proxyProbeAddress), m_timeoutMs(timeoutMs) {}

C_WinHttpClient::~C_WinHttpClient() { Close(); }

void C_WinHttpClient::SetProxyCredentials(const std::wstring& user, const std::wstring& password) {
    m_proxyUser = user;
    m_proxyPassword = password;
}

// Goes from file to bytes to store, with its own code for each failure: 4 for a missing file, 5
// for one that cannot be read whole, 6 for a failed import, such as a wrong password.
bool C_WinHttpClient::LoadCertificate() {
    if (::GetFileAttributesW(m_certificateFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_errorCode = 4;
        return false;
    }
    m_certificateBytes.clear();
    UniqueFileHandle file(::CreateFileW(m_certificateFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The upper limit keeps the size within a DWORD, which both ReadFile and the blob below take
    // as their length.
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7fffffff) {
        m_errorCode = 5;
        return false;
    }
    m_certificateBytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read, because its vector has no buffer to offer; a short read counts
    // as a failure like a failed one.
    if (!m_certificateBytes.empty() &&
        (!::ReadFile(file.get(), m_certificateBytes.data(), static_cast<DWORD>(m_certificateBytes.size()), &read,
                     nullptr) ||
         read != m_certificateBytes.size())) {
        m_errorCode = 5;
        return false;
    }
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(m_certificateBytes.size()), m_certificateBytes.data()};
    // CRYPT_USER_KEYSET puts the imported private keys under the current user rather than the
    // machine.
    m_certificateStore.reset(::PFXImportCertStore(&blob, m_certificatePassword.c_str(), CRYPT_USER_KEYSET));
    if (!m_certificateStore) {
        m_errorCode = 6;
        return false;
    }
    return true;
}

bool C_WinHttpClient::Open() {
    m_errorCode = 0;
    if (!LoadCertificate()) return false;
    // The result is only kept in members here; it can be applied once the session exists. When no
    // proxy is found, the session keeps the default access it is opened with.
    const bool proxyFound = DetectProxy(m_proxyProbeAddress);
    m_session.reset(::WinHttpOpen(L"WinHTTP/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
    if (!m_session) {
        // Drops the store loaded a moment ago, so a failed Open leaves no certificate behind.
        m_certificateStore.reset();
        m_errorCode = 7;
        return false;
    }
    m_sent = 0;
    if (proxyFound) {
        WINHTTP_PROXY_INFO info{};
        info.dwAccessType = m_proxyAccessType;
        // The structure wants writable pointers, hence the address of the first character instead
        // of c_str; an empty list is passed as null.
        info.lpszProxy = m_proxyList.empty() ? nullptr : &m_proxyList[0];
        info.lpszProxyBypass = m_proxyBypass.empty() ? nullptr : &m_proxyBypass[0];
        ::WinHttpSetOption(m_session.get(), WINHTTP_OPTION_PROXY, &info, sizeof(info));
    }
    return true;
}

// Fills the three proxy members and returns true only when a proxy was named. Automatic
// configuration comes first: the fixed proxy is considered only when there is neither a script
// address nor automatic detection.
bool C_WinHttpClient::DetectProxy(const std::wstring& probeAddress) {
    m_proxyAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return false;
    // These owners take over the three texts at once, so every return below frees them.
    const GlobalText autoConfigUrl(config.lpszAutoConfigUrl);
    const GlobalText fixedProxy(config.lpszProxy);
    const GlobalText fixedBypass(config.lpszProxyBypass);

    if (autoConfigUrl || config.fAutoDetect) {
        WINHTTP_AUTOPROXY_OPTIONS options{};
        // A configured script address is used directly; otherwise the script is searched for
        // through DHCP and DNS.
        if (autoConfigUrl) {
            options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
            options.lpszAutoConfigUrl = autoConfigUrl.get();
        } else {
            options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
            options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        }
        // Lets WinHTTP log on with the user's credentials if the server holding the script asks
        // for them.
        options.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO info{};
        {
            // A short-lived session serves the lookup alone and is gone before the result is used.
            UniqueWinHttpHandle probeSession(::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                                           WINHTTP_FLAG_ASYNC));
            if (probeSession) ::WinHttpGetProxyForUrl(probeSession.get(), probeAddress.c_str(), &options, &info);
        }
        const GlobalText proxy(info.lpszProxy);
        const GlobalText bypass(info.lpszProxyBypass);
        // The structure began zeroed, so a failed lookup and a script that answers with a direct
        // connection both end here with a null text.
        if (!proxy) return false;
        m_proxyAccessType = info.dwAccessType;
        m_proxyList = TextOf(proxy);
        m_proxyBypass = TextOf(bypass);
        return true;
    }
    if (fixedProxy) {
        m_proxyAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
        m_proxyList = TextOf(fixedProxy);
        m_proxyBypass = TextOf(fixedBypass);
        return true;
    }
    return false;
}

bool C_WinHttpClient::Connect() {
    if (!m_session) return false;
    // Text that does not start with a number gives 0, which WinHTTP takes as the default port, 443
    // for a secure request.
    const INTERNET_PORT port = static_cast<INTERNET_PORT>(std::wcstol(m_port.c_str(), nullptr, 10));
    m_connection.reset(::WinHttpConnect(m_session.get(), m_host.c_str(), port, 0));
    if (!m_connection) {
        m_errorCode = 8;
        return false;
    }
    return true;
}

bool C_WinHttpClient::OpenRequest() {
    if (!m_connection) return false;
    // The list has no length of its own; the null entry ends it.
    const wchar_t* acceptTypes[] = {L"text/*", L"*/*", nullptr};
    // WINHTTP_FLAG_SECURE makes this HTTPS whatever the port is.
    m_request.reset(::WinHttpOpenRequest(m_connection.get(), L"GET", m_objectName.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, acceptTypes, WINHTTP_FLAG_SECURE));
    if (!m_request) {
        m_errorCode = 9;
        return false;
    }
    return true;
}

bool C_WinHttpClient::AttachClientCertificate() {
    // Having no store, or no certificate with a private key, is not an error: the request then
    // goes out without a client certificate, and the server decides.
    if (!m_certificateStore) return true;
    PCCERT_CONTEXT current = nullptr;
    while ((current = ::CertEnumCertificatesInStore(m_certificateStore.get(), current)) != nullptr) {
        // Continuing hands the context back to the enumeration, which frees it and moves on to the
        // next.
        if (!HasPrivateKey(current)) continue;
        // Enumeration frees the previous context; keep this one until it is attached.
        UniqueCertContext certificate(current);
        return ::WinHttpSetOption(m_request.get(), WINHTTP_OPTION_CLIENT_CERT_CONTEXT,
                                  const_cast<CERT_CONTEXT*>(certificate.get()), sizeof(CERT_CONTEXT)) != FALSE;
    }
    return true;
}

bool C_WinHttpClient::SendRequest() {
    if (!m_request) return false;
    // The certificate belongs to the request handle and must be set before sending, since the TLS
    // handshake may ask for it.
    if (!AttachClientCertificate()) {
        m_errorCode = 10;
        return false;
    }
    // Cleared first, so that ReadData refuses to run if this attempt fails after an earlier one
    // succeeded.
    m_sent = 0;
    if (!m_proxyUser.empty()) {
        ::WinHttpSetCredentials(m_request.get(), WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                m_proxyUser.c_str(), m_proxyPassword.c_str(), nullptr);
    }
    // The same limit applies separately to name resolution, connecting, sending and receiving, so
    // a request may take longer than m_timeoutMs in total.
    const int timeout = static_cast<int>(m_timeoutMs);
    ::WinHttpSetTimeouts(m_request.get(), timeout, timeout, timeout, timeout);
    // A server that accepts and never answers must not hold the work forever:
    // the wait for the response head is bounded the same way.
    DWORD responseTimeout = m_timeoutMs;
    ::WinHttpSetOption(m_request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                       sizeof(responseTimeout));

    BOOL sent = FALSE;
    // WinHTTP can ask for the same request again, for example during authentication, and then the
    // loop repeats it. A failed connection gets code 11 and ends here; any other error leaves the
    // loop with sent still FALSE.
    for (;;) {
        sent = ::WinHttpSendRequest(m_request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                                    0, 0);
        if (sent) break;
        const DWORD error = ::GetLastError();
        if (error == ERROR_WINHTTP_RESEND_REQUEST) continue;
        if (error == ERROR_WINHTTP_CANNOT_CONNECT) {
            m_errorCode = 11;
            return false;
        }
        break;
    }
    if (!::WinHttpReceiveResponse(m_request.get(), nullptr)) {
        m_errorCode = 12;
        return false;
    }
    m_sent = sent ? 1 : 0;
    m_bodyReceived = 0;
    // Stays -1 when the response announces no length, as with chunked encoding; ReadData then
    // cannot tell an early close by counting.
    m_bodyLength = -1;
    DWORD length = 0;
    DWORD size = sizeof(length);
    if (::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX))
        m_bodyLength = length;
    return m_sent != 0;
}

// Delivers one piece per call. With an announced length of 10000, reads of 8192 and 1808 bytes
// bring the total to 10000, and the next read of 0 is the true end; a read of 0 after only 8192
// fails with 13. On failure count is left untouched.
bool C_WinHttpClient::ReadData(Chunk& buffer, DWORD& count) {
    if (!m_sent) return false;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        // A status of 404 gives 2 and 503 gives 3, yet the body is still read and true returned,
        // so the caller must check ErrorCode before using the bytes. A status below 200 leaves the
        // code as it was.
        if (status >= 500)
            m_errorCode = 3;
        else if (status >= 400)
            m_errorCode = 2;
        else if (status >= 300)
            m_errorCode = 1;
        else if (status >= 200)
            m_errorCode = 0;
    }

    // The first query has no buffer and is expected to fail, leaving the needed size in bytes; the
    // second fetches the text for the debugger output.
    DWORD headerBytes = 0;
    ::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                          &headerBytes, WINHTTP_NO_HEADER_INDEX);
    if (headerBytes > 0) {
        // The size is in bytes, so 200 bytes become 100 characters, plus one spare that keeps the
        // text terminated.
        std::wstring headers(headerBytes / sizeof(wchar_t) + 1, L'\0');
        if (::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                                  &headers[0], &headerBytes, WINHTTP_NO_HEADER_INDEX)) {
            ::OutputDebugStringW(headers.c_str());
        }
    }

    // Clears the previous piece, so bytes beyond count are zero and not leftovers.
    buffer.fill(0);
    DWORD read = 0;
    if (!::WinHttpReadData(m_request.get(), buffer.data(), kChunkSize, &read)) {
        m_errorCode = 13;
        return false;
    }
    // A connection closed before the announced length is a failed transfer,
    // not the end of the body.
    if (read == 0 && m_bodyLength >= 0 && m_bodyReceived < static_cast<uint64_t>(m_bodyLength)) {
        m_errorCode = 13;
        return false;
    }
    m_bodyReceived += read;
    count = read;
    return true;
}

// Releases in reverse order of creation, because the request depends on the connection and the
// connection on the session.
void C_WinHttpClient::Close() {
    m_request.reset();
    m_connection.reset();
    m_session.reset();
    m_certificateStore.reset();
}
