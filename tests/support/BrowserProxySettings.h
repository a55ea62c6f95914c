#pragma once
// The proxy part of the browser settings of the current user, written as
// the Internet Options of Windows write them (the connection settings record
// that WinHTTP reads and the values that WinINet reads), and taken back to
// "direct" when the test ends. Only for tests that run in a Wine prefix of
// their own (scripts/wine-run-proxy): every program of the prefix sees them.
#include <functional>
#include <string>

class BrowserProxySettings {
public:
    static BrowserProxySettings Fixed(const std::wstring& proxy, const std::wstring& bypass);
    static BrowserProxySettings Script(const std::wstring& scriptUrl);
    static BrowserProxySettings Direct();
    ~BrowserProxySettings();
    BrowserProxySettings(BrowserProxySettings&& other) noexcept;
    BrowserProxySettings(const BrowserProxySettings&) = delete;
    BrowserProxySettings& operator=(const BrowserProxySettings&) = delete;
    BrowserProxySettings& operator=(BrowserProxySettings&&) = delete;

    // False when the registry refused them.
    bool Written() const { return m_written; }

private:
    BrowserProxySettings(unsigned flags, const std::wstring& proxy, const std::wstring& bypass,
                         const std::wstring& script);

    bool m_written = false;
    bool m_owner = true;
};

// The run's loopback proxies (scripts/services/proxy.sh) as "127.0.0.1:<port>";
// empty when the run started none.
std::wstring TestProxy();
std::wstring TestAuthProxy();

// The ways the browser settings can send a request, for tests that check each.
enum class ProxyRoute { FixedProxy, ScriptNamingTheProxy, ScriptSayingDirect, BypassListEntry };
// The route's name, for test names.
const char* ProxyRouteName(ProxyRoute route);
bool GoesThroughTheProxy(ProxyRoute route);
// The settings of the route for the run's open proxy. `serveScript` serves a
// configuration script under the given name and answers its address;
// `serverHost` is the host the tests' server is reached by, which the bypass
// list names.
BrowserProxySettings ProxyRouteSettings(ProxyRoute route,
                                        const std::function<std::wstring(const std::wstring&, const std::string&)>& serveScript,
                                        const std::wstring& serverHost);
