#include "tool/net/http/C_WinHttpClient.h"

#include <algorithm>
#include <cwchar>

#include "shared/win/AutoProxy.h"
#include "tool/net/http/AsyncRequest.h"
#include "tool/net/http/CertificateImport.h"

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

// A run of decimal digits at text, as a number of 64 bits; false for no
// digits or a number too large.
bool ReadNumber(const wchar_t*& text, uint64_t& number) {
    const wchar_t* start = text;
    number = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        const uint64_t digit = static_cast<uint64_t>(*text - L'0');
        if (number > (UINT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return text != start;
}

// "bytes <first>-<last>/<total>", the total possibly "*".
struct ContentRange {
    uint64_t first = 0;
    uint64_t last = 0;
    int64_t total = -1;
};
bool ParseContentRange(const std::wstring& text, ContentRange& range) {
    const std::wstring unit = L"bytes ";
    if (text.compare(0, unit.size(), unit) != 0) return false;
    const wchar_t* at = text.c_str() + unit.size();
    uint64_t total = 0;
    if (!ReadNumber(at, range.first) || *at++ != L'-' || !ReadNumber(at, range.last) || *at++ != L'/') return false;
    if (*at == L'*' && at[1] == L'\0') return range.last >= range.first;
    if (!ReadNumber(at, total) || *at != L'\0' || total > static_cast<uint64_t>(INT64_MAX)) return false;
    range.total = static_cast<int64_t>(total);
    return range.last >= range.first;
}

// The Content-Length as text: the platform's number form stops at 4 GiB.
int64_t ContentLength(HINTERNET request) {
    const std::wstring text = QueryText(request, WINHTTP_QUERY_CONTENT_LENGTH);
    const wchar_t* at = text.c_str();
    uint64_t length = 0;
    if (!ReadNumber(at, length) || *at != L'\0' || length > static_cast<uint64_t>(INT64_MAX)) return -1;
    return static_cast<int64_t>(length);
}

// A server that keeps asking for its request again is given up after this
// many sends.
constexpr int kMostSends = 3;
// Beyond the platform's own time-outs, no step waits longer than its
// time-out and this much.
constexpr DWORD kStepGraceMs = 5000;
// Whole chunks are read while the server sends one within this time.
constexpr ULONGLONG kWholeChunkMs = 100;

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
bool C_WinHttpClient::Fail(int32_t code) { return FailWith(code, ::GetLastError()); }

bool C_WinHttpClient::FailWith(int32_t code, DWORD error) {
    m_platformError = error;
    m_errorCode = error == AsyncRequest::kGivenUp && m_async && m_async->GivenUp() ? kGivenUp : code;
    return false;
}

int64_t C_WinHttpClient::AnnouncedTotal() const {
    if (m_status == HTTP_STATUS_PARTIAL_CONTENT) return m_rangeTotal;
    return m_bodyLength;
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
    m_certificateStore = ImportCertificateStore(m_certificateBytes, m_certificatePassword);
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
    // Asynchronous, so that a request waiting for the server can be given up.
    m_session.reset(::WinHttpOpen(L"WinHTTP/1.0", accessType, named ? m_proxyList.c_str() : WINHTTP_NO_PROXY_NAME,
                                  named && !m_proxyBypass.empty() ? m_proxyBypass.c_str() : WINHTTP_NO_PROXY_BYPASS,
                                  WINHTTP_FLAG_ASYNC));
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
    m_async = AsyncRequest::Attach(m_request.get());
    if (!m_async) {
        m_request.reset();
        return Fail(9);
    }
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
    if (!m_request || !m_async) return false;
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
    // Connecting and the handshake count as well as the wait itself.
    m_async->SetStepLimit(3 * m_timeoutMs + kStepGraceMs);
    m_async->SetGiveUp(m_giveUp);

    const wchar_t* headers = m_rangeHeaders.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : m_rangeHeaders.c_str();
    const DWORD headersLength = m_rangeHeaders.empty() ? 0 : static_cast<DWORD>(-1L);
    DWORD error = 0;
    for (int sends = 1;; ++sends) {
        if (!m_async->Send(headers, headersLength, error)) {
            if (error == ERROR_WINHTTP_RESEND_REQUEST && sends < kMostSends) continue;
            return FailWith(error == ERROR_WINHTTP_CANNOT_CONNECT ? 11 : 12, error);
        }
        if (m_async->ReceiveResponse(error)) break;
        if (error == ERROR_WINHTTP_RESEND_REQUEST && sends < kMostSends) continue;
        return FailWith(12, error);
    }
    m_async->SetStepLimit(m_timeoutMs + kStepGraceMs);
    m_sent = 1;
    m_wholeChunks = false;
    m_paceStart = ::GetTickCount64();
    m_paceBytes = 0;
    ReadResponseHead();
    return true;
}

// Status, length, validators and the raw headers, once per response; the
// raw headers go to the debugger output.
void C_WinHttpClient::ReadResponseHead() {
    m_bodyReceived = 0;
    m_bodyLength = -1;
    m_bodyOffset = 0;
    m_rangeLast = 0;
    m_rangeTotal = -1;
    DWORD number = 0;
    DWORD size = sizeof(number);
    m_status = ::WinHttpQueryHeaders(m_request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                     WINHTTP_HEADER_NAME_BY_INDEX, &number, &size, WINHTTP_NO_HEADER_INDEX)
                   ? number
                   : 0;
    m_statusText = QueryText(m_request.get(), WINHTTP_QUERY_STATUS_TEXT);
    m_errorCode = StatusClass();
    m_bodyLength = ContentLength(m_request.get());
    ContentRange range;
    if (m_status == HTTP_STATUS_PARTIAL_CONTENT &&
        ParseContentRange(QueryText(m_request.get(), WINHTTP_QUERY_CONTENT_RANGE), range)) {
        m_bodyOffset = range.first;
        m_rangeLast = range.last;
        m_rangeTotal = range.total;
    }
    // A weak ETag may not validate a range; Last-Modified stands in then.
    const std::wstring etag = QueryText(m_request.get(), WINHTTP_QUERY_ETAG);
    m_validator = etag.compare(0, 2, L"W/") != 0 && IsUsableValidator(etag)
                      ? etag
                      : QueryText(m_request.get(), WINHTTP_QUERY_LAST_MODIFIED);
    if (!IsUsableValidator(m_validator)) m_validator.clear();
    const std::wstring raw = QueryText(m_request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (!raw.empty()) ::OutputDebugStringW(raw.c_str());
}

int32_t C_WinHttpClient::StatusClass() const {
    if (m_status >= 500) return 3;
    if (m_status >= 400) return 2;
    if (m_status >= 300) return 1;
    return 0;
}

// The server keeps up when it sends a whole chunk within kWholeChunkMs,
// judged on a quarter chunk at least, the caller's own work between reads
// counted in: bytes that waited in the platform's buffer (those that came
// with the response head) do not look fast.
void C_WinHttpClient::TakePace(DWORD read) {
    const ULONGLONG now = ::GetTickCount64();
    m_paceBytes += read;
    const ULONGLONG elapsed = now - m_paceStart;
    if (m_paceBytes < kChunkSize / 4 && elapsed <= kWholeChunkMs) return;
    m_wholeChunks = m_paceBytes * kWholeChunkMs >= kChunkSize * elapsed;
    m_paceStart = now;
    m_paceBytes = 0;
}

bool C_WinHttpClient::ReadData(Chunk& buffer, DWORD& count) {
    if (!m_sent) return false;
    m_errorCode = StatusClass();

    // Every operation of the request costs a hand-over to the platform's
    // thread and back, whatever it brings. While the server keeps up, a read
    // asks for a whole chunk; from a slower server (and at first) it takes
    // what has arrived, a TLS record or so, so that progress keeps moving and
    // no read waits long for a full chunk. Either way a wait is given up at
    // once when the caller asks.
    DWORD error = 0;
    DWORD read = 0;
    if (m_wholeChunks) {
        if (!m_async->Read(buffer.data(), kChunkSize, read, error)) return FailWith(13, error);
    } else {
        DWORD available = 0;
        if (!m_async->QueryDataAvailable(available, error)) return FailWith(13, error);
        if (available > 0 && !m_async->Read(buffer.data(), std::min<DWORD>(available, kChunkSize), read, error))
            return FailWith(13, error);
    }
    TakePace(read);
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
    // The request's reports may still come after this; they go to the
    // asynchronous request, which lives until its handle has closed.
    m_request.reset();
    m_async.reset();
    m_connection.reset();
    m_session.reset();
    m_certificateStore.reset();
}
