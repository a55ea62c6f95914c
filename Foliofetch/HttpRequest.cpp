/*
 * Carries one download through WinINet, from session to last byte. OpenInternet makes the session,
 * SendGet splits the address and sends the request, the two queries read the answer's head, and
 * ReadBody passes the body to a sink. The queries and ReadBody work on the request that SendGet
 * leaves in HttpGet, so SendGet must succeed first.
 */
#include "HttpRequest.h"

#include <algorithm>
#include "ProxyChoice.h"
#include "TransferBounds.h"

namespace {
void SetTimeouts(HINTERNET handle)
{
    DWORD timeout = kSilenceTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        ::InternetSetOptionW(handle, option, &timeout, sizeof(timeout));
}

UniqueInternetHandle OpenSession(const InternetAccess& access)
{
    switch (access.kind) {
    case InternetAccess::Kind::Direct:
        return UniqueInternetHandle(::InternetOpenW(L"Foliofetch", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    case InternetAccess::Kind::Proxy:
        return UniqueInternetHandle(::InternetOpenW(L"Foliofetch", INTERNET_OPEN_TYPE_PROXY, access.proxy.c_str(),
                                                    access.bypass.empty() ? nullptr : access.bypass.c_str(), 0));
    // Every other kind falls back to the proxy setup stored in the system.
    default:
        return UniqueInternetHandle(
            ::InternetOpenW(L"Foliofetch", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    }
}
}  // namespace

UniqueInternetHandle OpenInternet(const std::wstring& address)
{
    UniqueInternetHandle session = OpenSession(ChooseInternetAccess(address));
    if (session) SetTimeouts(session.get());
    return session;
}

bool SendGet(HINTERNET internet, const std::wstring& url, DWORD flags, HttpGet& get)
{
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    // A non-zero length beside a null pointer asks for pointers into url instead of copies. The
    // parts are therefore not terminated, and the strings below are built with explicit lengths.
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    if (!::InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
    // The extra info carries the query, such as "?id=3", which belongs to the requested object.
    object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (object.empty()) object = L"/";
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    get.connection.reset(
        ::InternetConnectW(internet, host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!get.connection) return false;
    SetTimeouts(get.connection.get());
    get.request.reset(::HttpOpenRequestW(get.connection.get(), L"GET", object.c_str(), nullptr, nullptr, nullptr,
                                         flags, 0));
    return get.request && ::HttpSendRequestW(get.request.get(), nullptr, 0, nullptr, 0);
}

bool QueryStatus(HINTERNET request, DWORD& status)
{
    DWORD size = sizeof(status);
    return ::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) !=
           FALSE;
}

bool QueryContentLength(HINTERNET request, uint64_t& length)
{
    // As text: a 32-bit number could not hold what a server may announce.
    wchar_t text[32] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (!::HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return false;
    // On success size holds the bytes of the text without its terminator.
    const size_t count = size / sizeof(wchar_t);
    if (count == 0) return false;
    length = 0;
    for (size_t i = 0; i < count; ++i) {
        // The limit is tested before multiplying, so length * 10 + 9 still fits in 64 bits. "120"
        // grows as 1, 12, 120; a sign, blank or comma is refused.
        if (text[i] < L'0' || text[i] > L'9' || length > (UINT64_MAX - 9) / 10) return false;
        length = length * 10 + static_cast<uint64_t>(text[i] - L'0');
    }
    return true;
}

bool ReadBody(HINTERNET request, uint64_t length, std::vector<unsigned char>& buffer, const BodySink& sink,
              TransferWatch& watch)
{
    uint64_t remaining = length;
    while (remaining > 0) {
        if (watch.Abandoned()) return false;
        // Waits for the next bytes, at most the receive time-out; nothing
        // available means the body ended early.
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(request, &available, 0, 0) || available == 0) return false;
        // Capping by remaining keeps surplus bytes from the sink, and capping by the buffer keeps
        // the read inside it. With length 10, a buffer of 4 and everything available, the pieces
        // are 4, 4 and 2.
        const DWORD wanted = static_cast<DWORD>(
            std::min<uint64_t>(std::min<uint64_t>(available, remaining), static_cast<uint64_t>(buffer.size())));
        DWORD received = 0;
        // An empty buffer makes wanted 0; failing here, like a read that brings nothing, keeps the
        // loop from turning forever.
        if (wanted == 0 || !::InternetReadFile(request, buffer.data(), wanted, &received) || received == 0)
            return false;
        watch.Beat();
        if (!sink(buffer.data(), received)) return false;
        // A read may bring less than wanted, so only what was received is counted off.
        remaining -= received;
    }
    return true;
}
