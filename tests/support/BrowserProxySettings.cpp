/*
 * Switches the current user's proxy settings through the registry and sets them to direct again
 * when the owning object is destroyed, whatever they were before. The factories choose flags and
 * texts, and the constructor passes them to Write, which stores the choice twice: as one binary
 * record and as separate named values. ProxyRouteSettings sits on top, turning a route into one of
 * those factories with the proxy address taken from the environment. The settings last only as
 * long as the returned object, so a caller has to keep it during its requests.
 */
#include "BrowserProxySettings.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "shared/win/UniqueHandle.h"

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kConnectionsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
// Flags of the connection settings record.
constexpr uint32_t kDirect = 1;
constexpr uint32_t kFixedProxy = 2;
constexpr uint32_t kScript = 4;
constexpr uint32_t kRecordVersion = 0x46;

// Lowest byte first: 0x46 is stored as 46 00 00 00.
void AppendNumber(std::vector<BYTE>& record, uint32_t value) {
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Texts of the record are single-byte, each after its length.
void AppendText(std::vector<BYTE>& record, const std::wstring& text) {
    AppendNumber(record, static_cast<uint32_t>(text.size()));
    for (wchar_t c : text) record.push_back(static_cast<BYTE>(c));
}

// The fields have no names or offsets, so their order is the format. With three empty texts the
// record is 12 + 12 + 32 = 56 bytes long.
std::vector<BYTE> ConnectionRecord(uint32_t flags, const std::wstring& proxy, const std::wstring& bypass,
                                   const std::wstring& script) {
    std::vector<BYTE> record;
    AppendNumber(record, kRecordVersion);
    AppendNumber(record, 1);  // the change counter
    AppendNumber(record, flags);
    AppendText(record, proxy);
    AppendText(record, bypass);
    AppendText(record, script);
    // The auto-detection results that Windows keeps behind the texts: none.
    record.resize(record.size() + 32, 0);
    return record;
}

// Creates the key when it is missing, and asks only for the right to set values.
bool OpenKey(const wchar_t* path, UniqueRegKey& key) {
    return ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) ==
           ERROR_SUCCESS;
}

bool SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the closing null, which REG_SZ data should carry: "abc"
    // takes 8 bytes.
    return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool Write(uint32_t flags, const std::wstring& proxy, const std::wstring& bypass, const std::wstring& script) {
    UniqueRegKey connections;
    UniqueRegKey settings;
    // Both keys are opened before anything is written, so a key that can't be opened leaves the
    // values of both as they were.
    if (!OpenKey(kConnectionsKey, connections) || !OpenKey(kSettingsKey, settings)) return false;
    const std::vector<BYTE> record = ConnectionRecord(flags, proxy, bypass, script);
    const DWORD enable = (flags & kFixedProxy) ? 1 : 0;
    // The chain stops at the first failure, leaving the values after it unwritten.
    bool written = ::RegSetValueExW(connections.get(), L"DefaultConnectionSettings", 0, REG_BINARY, record.data(),
                                    static_cast<DWORD>(record.size())) == ERROR_SUCCESS &&
                   ::RegSetValueExW(settings.get(), L"ProxyEnable", 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&enable), sizeof enable) == ERROR_SUCCESS &&
                   SetText(settings.get(), L"ProxyServer", proxy) && SetText(settings.get(), L"ProxyOverride", bypass);
    // A script address left from earlier settings would stay in force, so it is removed. The
    // result is ignored because the value is often absent already.
    if (script.empty()) {
        ::RegDeleteValueW(settings.get(), L"AutoConfigURL");
    } else {
        written = written && SetText(settings.get(), L"AutoConfigURL", script);
    }
    return written;
}

std::wstring LoopbackAddress(const wchar_t* portVariable) {
    wchar_t port[16] = {};
    const DWORD length = ::GetEnvironmentVariableW(portVariable, port, 16);
    // The call returns 0 for an unset variable and the needed size, 16 or more, when the buffer is
    // too small. Both give an empty address; at most 15 characters fit.
    return length > 0 && length < 16 ? L"127.0.0.1:" + std::wstring(port, length) : std::wstring();
}

}  // namespace

// The direct flag is added to every choice: Fixed writes 1 | 2 = 3, Script 1 | 4 = 5 and Direct 1.
BrowserProxySettings::BrowserProxySettings(unsigned flags, const std::wstring& proxy, const std::wstring& bypass,
                                           const std::wstring& script)
    : m_written(Write(flags | kDirect, proxy, bypass, script)) {}

BrowserProxySettings BrowserProxySettings::Fixed(const std::wstring& proxy, const std::wstring& bypass) {
    return BrowserProxySettings(kFixedProxy, proxy, bypass, L"");
}

BrowserProxySettings BrowserProxySettings::Script(const std::wstring& scriptUrl) {
    return BrowserProxySettings(kScript, L"", L"", scriptUrl);
}

BrowserProxySettings BrowserProxySettings::Direct() { return BrowserProxySettings(0, L"", L"", L""); }

// The source gives up ownership; otherwise its destructor would reset the settings while the new
// object still stands for them.
BrowserProxySettings::BrowserProxySettings(BrowserProxySettings&& other) noexcept : m_written(other.m_written) {
    other.m_owner = false;
}

BrowserProxySettings::~BrowserProxySettings() {
    if (m_owner) Write(kDirect, L"", L"", L"");
}

std::wstring TestProxy() { return LoopbackAddress(L"VYR3_PROXY_PORT"); }
std::wstring TestAuthProxy() { return LoopbackAddress(L"VYR3_AUTH_PROXY_PORT"); }

const char* ProxyRouteName(ProxyRoute route) {
    switch (route) {
    case ProxyRoute::FixedProxy: return "FixedProxy";
    case ProxyRoute::ScriptNamingTheProxy: return "ScriptNamingTheProxy";
    case ProxyRoute::ScriptSayingDirect: return "ScriptSayingDirect";
    // Leaves the switch for the return below, so a value outside the enumeration gets an answer
    // too.
    case ProxyRoute::BypassListEntry: break;
    }
    return "BypassListEntry";
}

bool GoesThroughTheProxy(ProxyRoute route) {
    return route == ProxyRoute::FixedProxy || route == ProxyRoute::ScriptNamingTheProxy;
}

BrowserProxySettings ProxyRouteSettings(ProxyRoute route,
                                        const std::function<std::wstring(const std::wstring&, const std::string&)>& serveScript,
                                        const std::wstring& serverHost) {
    const std::wstring proxy = TestProxy();
    switch (route) {
    case ProxyRoute::FixedProxy: return BrowserProxySettings::Fixed(proxy, L"<-loopback>");
    case ProxyRoute::ScriptNamingTheProxy:
        // Copying wide characters into a narrow string one by one is lossless here, as the address
        // is meant to hold only digits, dots and a colon.
        return BrowserProxySettings::Script(serveScript(
            L"proxy.pac", "function FindProxyForURL(url, host) { return \"PROXY " +
                              std::string(proxy.begin(), proxy.end()) + "\"; }\n"));
    case ProxyRoute::ScriptSayingDirect:
        return BrowserProxySettings::Script(
            serveScript(L"direct.pac", "function FindProxyForURL(url, host) { return \"DIRECT\"; }\n"));
    case ProxyRoute::BypassListEntry: break;
    }
    // "<-loopback>" takes loopback addresses out of Windows' own bypass rule:
    // only the list's entry lets the server's host go direct.
    return BrowserProxySettings::Fixed(proxy, serverHost + L";<-loopback>");
}
