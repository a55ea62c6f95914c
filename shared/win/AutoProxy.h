#pragma once
// What the user's automatic proxy configuration (a script, or the network's
// auto-detection) answers for one address, asked through WinHTTP.
#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <string>

// Texts WinHTTP hands out are freed with GlobalFree.
struct GlobalTextDeleter {
    void operator()(wchar_t* text) const { ::GlobalFree(text); }
};
using GlobalText = std::unique_ptr<wchar_t, GlobalTextDeleter>;

inline std::wstring TextOf(const GlobalText& text) { return text ? std::wstring(text.get()) : std::wstring(); }

struct AutoProxyAnswer {
    enum class Kind { None, Direct, Proxy };  // None: no answer came
    Kind kind = Kind::None;
    std::wstring proxy;   // the proxy list of a Proxy answer
    std::wstring bypass;
};

// scriptUrl empty: detection by DHCP and DNS. Logs on automatically when the
// script's server asks.
inline AutoProxyAnswer AskAutoProxy(const std::wstring& address, const std::wstring& scriptUrl) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (!scriptUrl.empty()) {
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = scriptUrl.c_str();
    } else {
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    BOOL answered = FALSE;
    if (HINTERNET session = ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                          WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)) {
        answered = ::WinHttpGetProxyForUrl(session, address.c_str(), &options, &info);
        ::WinHttpCloseHandle(session);
    }
    const GlobalText proxy(info.lpszProxy);
    const GlobalText bypass(info.lpszProxyBypass);
    AutoProxyAnswer answer;
    if (proxy) {
        answer.kind = AutoProxyAnswer::Kind::Proxy;
        answer.proxy = TextOf(proxy);
        answer.bypass = TextOf(bypass);
    } else if (answered && info.dwAccessType == WINHTTP_ACCESS_TYPE_NO_PROXY) {
        answer.kind = AutoProxyAnswer::Kind::Direct;
    }
    return answer;
}
