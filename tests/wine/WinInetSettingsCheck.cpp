// Wine's WinINet against browser proxy settings that change while a program
// runs, with nothing of ours in between: a fixed proxy, one plain request
// with the preconfigured settings, then the same proxy with a bypass list
// that names the server's host and a second request on a new session. Wine
// 8.0 reads the settings for every session and sends the second request
// direct; Wine 10 (measured with 10.0) read them once, at the first request,
// and sends the second through the proxy too. FoliofetchProxy skips its
// bypass case there, which runs after its fixed-proxy case in one process
// (tests/support/WineFacts.h). This check fails once the Wine in use no
// longer behaves as that skip assumes. The program runs in the prefix for
// proxy tests (scripts/wine-run-proxy), whose browser settings it changes.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BookServer.h"
#include "BrowserProxySettings.h"
#include "LogWatch.h"
#include "Waiting.h"
#include "WineFacts.h"

namespace {

struct InternetCloser {
    void operator()(void* handle) const { ::InternetCloseHandle(handle); }
};
using UniqueInternet = std::unique_ptr<void, InternetCloser>;

std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

std::string FetchWithPreconfiguredSettings(const std::wstring& url)
{
    const UniqueInternet internet(::InternetOpenW(L"check", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!internet) return {};
    const UniqueInternet request(::InternetOpenUrlW(internet.get(), url.c_str(), nullptr, 0,
                                                    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!request) return {};
    std::string body;
    char buffer[4096];
    DWORD count = 0;
    while (::InternetReadFile(request.get(), buffer, sizeof buffer, &count) && count > 0) body.append(buffer, count);
    return body;
}

// Fetches the file with the settings of this moment; whether the request
// went through the proxy.
bool FetchedThroughTheProxy(const BookServer& server, const std::wstring& file)
{
    LogWatch proxy(L"VYR3_PROXY_LOG_WIN");
    const std::wstring url = server.Url(file);
    EXPECT_EQ("served", FetchWithPreconfiguredSettings(url));
    // The server logs the request before it answers; the proxy before it forwards.
    EXPECT_TRUE(WaitUntil(15000, [&] {
        for (const std::string& request : server.Requests())
            if (request.find(Narrow(file)) != std::string::npos) return true;
        return false;
    }));
    return proxy.Count("GET " + Narrow(url) + " ") > 0;
}

}  // namespace

TEST(WineWinInet, ProxySettingsChangedAfterTheFirstRequestAreSeenExceptOnWine10)
{
    if (TestProxy().empty() || !BookServer::Running()) GTEST_SKIP() << "no test proxy or book server in this run";
    ASSERT_TRUE(LogWatch(L"VYR3_PROXY_LOG_WIN").Usable());
    BookServer server;
    server.Put(L"first.txt", "served");
    server.Put(L"second.txt", "served");
    // "<-loopback>" takes loopback addresses out of Windows' own bypass rule,
    // as the proxy tests set it.
    {
        const BrowserProxySettings fixed = BrowserProxySettings::Fixed(TestProxy(), L"<-loopback>");
        ASSERT_TRUE(fixed.Written());
        ASSERT_TRUE(FetchedThroughTheProxy(server, L"first.txt"));
    }
    const BrowserProxySettings bypassed = BrowserProxySettings::Fixed(TestProxy(), L"127.0.0.1;<-loopback>");
    ASSERT_TRUE(bypassed.Written());
    const bool throughTheProxy = FetchedThroughTheProxy(server, L"second.txt");
    EXPECT_EQ(throughTheProxy, WinInetKeepsTheFirstProxySettings())
        << "Wine " << WineVersion() << (throughTheProxy ? " sent" : " did not send")
        << " the second request through the proxy, although the settings then named its host in the bypass list";
}
