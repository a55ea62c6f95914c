#include "tool/net/http/C_WinHttpClient.h"

#include <algorithm>
#include <cwchar>

#include "shared/win/AutoProxy.h"

const wchar_t* const kDefaultProxyProbeAddress = L"https://www.microsoft.com/";

namespace {

// A response header as text; empty when the answer has none.
std::wstring QueryText(HINTERNET request, DWORD query) {
    DWORD bytes = 0;
    ::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes, WINHTTP_NO_HEADER_INDEX);
    if (bytes == 0) return std::wstring();
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (!::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, &text[0], &bytes,
                               WINHTTP_NO_HEADER_INDEX))
        return std::wstring();
    text.resize(bytes / sizeof(wchar_t));
    return text;
}

// A value the server gave goes back into a request header: only a short
// run of printable ASCII may.
bool IsUsableValidator(const std::wstring& value) {
    if (value.empty() || value.size() > 256) return false;
    for (wchar_t c : value)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// The first byte of "bytes <first>-<last>/<length>".
bool RangeStart(const std::wstring& contentRange, uint64_t& first) {
    const std::wstring unit = L"bytes ";
    if (contentRange.compare(0, unit.size(), unit) != 0) return false;
    const wchar_t* digits = contentRange.c_str() + unit.size();
    wchar_t* end = nullptr;
    first = std::wcstoull(digits, &end, 10);
    return end != digits && *end == L'-';
}

// On Windows the PKCS#12 file's CA certificates land in the store too: the
// client certificate is the one whose private key came with it.
bool HasPrivateKey(PCCERT_CONTEXT certificate) {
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

void C_WinHttpClient::SetResumeFrom(uint64_t offset, const std::wstring& validator) {
    m_rangeHeaders.clear();
    if (offset == 0 || !IsUsableValidator(validator)) return;
    m_rangeHeaders = L"Range: bytes=" + std::to_wstring(offset) + L"-\r\nIf-Range: " + validator + L"\r\n";
}

// Records the failing step and what the platform said about it.
bool C_WinHttpClient::Fail(int32_t code) {
    m_platformError = ::GetLastError();
    m_errorCode = code;
    return false;
}

bool C_WinHttpClient::LoadCertificate() {
    if (::GetFileAttributesW(m_certificateFile.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(4);
    m_certificateBytes.clear();
    UniqueFileHandle file(::CreateFileW(m_certificateFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7fffffff) return Fail(5);
    m_certificateBytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!m_certificateBytes.empty() &&
        (!::ReadFile(file.get(), m_certificateBytes.data(), static_cast<DWORD>(m_certificateBytes.size()), &read,
                     nullptr) ||
         read != m_certificateBytes.size()))
        return Fail(5);
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(m_certificateBytes.size()), m_certificateBytes.data()};
    m_certificateStore.reset(::PFXImportCertStore(&blob, m_certificatePassword.c_str(), CRYPT_USER_KEYSET));
    if (!m_certificateStore) return Fail(6);
    return true;
}

// The session is opened with the proxy that was found: a proxy given to a
// session opened with the default setting is ignored by some WinHTTP
// versions (Wine's), while the access type at opening works everywhere.
bool C_WinHttpClient::Open() {
    m_errorCode = 0;
    m_platformError = 0;
    if (!LoadCertificate()) return false;
    const bool proxyFound = DetectProxy(m_proxyProbeAddress);
    const bool named = proxyFound && m_proxyAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && !m_proxyList.empty();
    const DWORD accessType = proxyFound ? (named ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY)
                                        : WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
    m_session.reset(::WinHttpOpen(L"WinHTTP/1.0", accessType, named ? m_proxyList.c_str() : WINHTTP_NO_PROXY_NAME,
                                  named && !m_proxyBypass.empty() ? m_proxyBypass.c_str() : WINHTTP_NO_PROXY_BYPASS,
                                  0));
    if (!m_session) {
        m_certificateStore.reset();
        return Fail(7);
    }
    m_proxyInUse = named ? m_proxyList : std::wstring();
    m_sent = 0;
    return true;
}

bool C_WinHttpClient::DetectProxy(const std::wstring& probeAddress) {
    m_proxyAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    m_proxyList.clear();
    m_proxyBypass.clear();
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return false;
    const GlobalText autoConfigUrl(config.lpszAutoConfigUrl);
    const GlobalText fixedProxy(config.lpszProxy);
    const GlobalText fixedBypass(config.lpszProxyBypass);

    if (autoConfigUrl || config.fAutoDetect) {
        const AutoProxyAnswer answer = AskAutoProxy(probeAddress, TextOf(autoConfigUrl));
        // A script that answers DIRECT is followed too, rather than the
        // machine's default proxy setting.
        if (answer.kind == AutoProxyAnswer::Kind::None) return false;
        if (answer.kind == AutoProxyAnswer::Kind::Proxy) {
            m_proxyAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
            m_proxyList = answer.proxy;
            m_proxyBypass = answer.bypass;
        }
        return true;
    }
    if (fixedProxy && *fixedProxy) {
        m_proxyAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
        m_proxyList = TextOf(fixedProxy);
        m_proxyBypass = TextOf(fixedBypass);
        return true;
    }
    return false;
}

bool C_WinHttpClient::Connect() {
    if (!m_session) return false;
    const INTERNET_PORT port = static_cast<INTERNET_PORT>(std::wcstol(m_port.c_str(), nullptr, 10));
    m_connection.reset(::WinHttpConnect(m_session.get(), m_host.c_str(), port, 0));
    if (!m_connection) return Fail(8);
    return true;
}

bool C_WinHttpClient::OpenRequest() {
    if (!m_connection) return false;
    const wchar_t* acceptTypes[] = {L"text/*", L"*/*", nullptr};
    m_request.reset(::WinHttpOpenRequest(m_connection.get(), L"GET", m_objectName.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, acceptTypes, WINHTTP_FLAG_SECURE));
    if (!m_request) return Fail(9);
    return true;
}

bool C_WinHttpClient::AttachClientCertificate() {
    if (!m_certificateStore) return true;
    PCCERT_CONTEXT current = nullptr;
    while ((current = ::CertEnumCertificatesInStore(m_certificateStore.get(), current)) != nullptr) {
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
    if (!AttachClientCertificate()) return Fail(10);
    m_sent = 0;
    if (!m_proxyUser.empty()) {
        ::WinHttpSetCredentials(m_request.get(), WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                m_proxyUser.c_str(), m_proxyPassword.c_str(), nullptr);
    }
    const int timeout = static_cast<int>(m_timeoutMs);
    ::WinHttpSetTimeouts(m_request.get(), timeout, timeout, timeout, timeout);
    // A server that accepts and never answers must not hold the work forever:
    // the wait for the response head is bounded the same way.
    DWORD responseTimeout = m_timeoutMs;
    ::WinHttpSetOption(m_request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                       sizeof(responseTimeout));

    const wchar_t* headers = m_rangeHeaders.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : m_rangeHeaders.c_str();
    const DWORD headersLength = m_rangeHeaders.empty() ? 0 : static_cast<DWORD>(-1L);
    BOOL sent = FALSE;
    for (;;) {
        sent = ::WinHttpSendRequest(m_request.get(), headers, headersLength, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
        if (sent) break;
        const DWORD error = ::GetLastError();
        if (error == ERROR_WINHTTP_RESEND_REQUEST) continue;
        if (error == ERROR_WINHTTP_CANNOT_CONNECT) return Fail(11);
        m_platformError = error;
        break;
    }
    if (!::WinHttpReceiveResponse(m_request.get(), nullptr)) {
        // The send's own error says more than the wait that followed it.
        const DWORD sendError = m_platformError;
        Fail(12);
        if (sendError != 0) m_platformError = sendError;
        return false;
    }
    m_sent = sent ? 1 : 0;
    ReadResponseHead();
    return m_sent != 0;
}

// Status, length, validators and the raw headers, once per response; the
// raw headers go to the debugger output.
void C_WinHttpClient::ReadResponseHead() {
    m_bodyReceived = 0;
    m_bodyLength = -1;
    m_bodyOffset = 0;
    DWORD number = 0;
    DWORD size = sizeof(number);
    m_status = ::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                     WINHTTP_HEADER_NAME_BY_INDEX, &number, &size, WINHTTP_NO_HEADER_INDEX)
                   ? number
                   : 0;
    m_statusText = QueryText(m_request.get(), WINHTTP_QUERY_STATUS_TEXT);
    size = sizeof(number);
    if (::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &number, &size, WINHTTP_NO_HEADER_INDEX))
        m_bodyLength = number;
    uint64_t first = 0;
    if (m_status == HTTP_STATUS_PARTIAL_CONTENT && RangeStart(QueryText(m_request.get(), WINHTTP_QUERY_CONTENT_RANGE), first))
        m_bodyOffset = first;
    // A weak ETag may not validate a range; Last-Modified stands in then.
    const std::wstring etag = QueryText(m_request.get(), WINHTTP_QUERY_ETAG);
    m_validator = etag.compare(0, 2, L"W/") != 0 && IsUsableValidator(etag)
                      ? etag
                      : QueryText(m_request.get(), WINHTTP_QUERY_LAST_MODIFIED);
    if (!IsUsableValidator(m_validator)) m_validator.clear();
    const std::wstring raw = QueryText(m_request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (!raw.empty()) ::OutputDebugStringW(raw.c_str());
}

bool C_WinHttpClient::ReadData(Chunk& buffer, DWORD& count) {
    if (!m_sent) return false;
    if (m_status >= 500)
        m_errorCode = 3;
    else if (m_status >= 400)
        m_errorCode = 2;
    else if (m_status >= 300)
        m_errorCode = 1;
    else if (m_status >= 200)
        m_errorCode = 0;

    // Only what has arrived is read: a read of a whole chunk waits until the
    // chunk is full, and a slow server would hold back cancel and the pen's
    // presence test for as long.
    DWORD available = 0;
    if (!::WinHttpQueryDataAvailable(m_request.get(), &available)) return Fail(13);
    DWORD read = 0;
    if (available > 0 &&
        !::WinHttpReadData(m_request.get(), buffer.data(), std::min<DWORD>(available, kChunkSize), &read))
        return Fail(13);
    // A connection closed before the announced length is a failed transfer,
    // not the end of the body.
    if (read == 0 && m_bodyLength >= 0 && m_bodyReceived < static_cast<uint64_t>(m_bodyLength)) {
        m_platformError = 0;
        m_errorCode = 13;
        return false;
    }
    m_bodyReceived += read;
    count = read;
    return true;
}

void C_WinHttpClient::Close() {
    m_request.reset();
    m_connection.reset();
    m_session.reset();
    m_certificateStore.reset();
}
