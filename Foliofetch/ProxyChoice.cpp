/*
 * Starts from the preconfigured answer and leaves it only when the user's settings name a script
 * and that script gives a definite direct or proxy result. A failure at any step therefore leaves
 * the caller with the default.
 */
#include "ProxyChoice.h"

#include "shared/win/AutoProxy.h"

InternetAccess ChooseInternetAccess(const std::wstring& address)
{
    InternetAccess access;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return access;
    const GlobalText script(config.lpszAutoConfigUrl);
    // Every text the platform returned is freed, those not looked at too.
    const GlobalText fixedProxy(config.lpszProxy);
    const GlobalText fixedBypass(config.lpszProxyBypass);
    if (!script) return access;
    const AutoProxyAnswer answer = AskAutoProxy(address, TextOf(script));
    // An answer of neither kind changes nothing, so the preconfigured access stands.
    if (answer.kind == AutoProxyAnswer::Kind::Direct) access.kind = InternetAccess::Kind::Direct;
    if (answer.kind == AutoProxyAnswer::Kind::Proxy) {
        access.kind = InternetAccess::Kind::Proxy;
        access.proxy = answer.proxy;
        access.bypass = answer.bypass;
    }
    return access;
}
