// The plug-in's list fetch (WinINet) through the run's loopback proxy as the
// user's browser settings name it: a fixed proxy, a configuration script
// that names it or says DIRECT, and a bypass list entry. The program runs in
// a Wine prefix of its own (scripts/wine-run-proxy), whose browser settings
// it changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Foliofetch/BookListFetch.h"
#include "BookServer.h"
#include "BrowserProxySettings.h"
#include "LogWatch.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "WineFacts.h"

namespace {

constexpr unsigned long kLogWaitMs = 15000;

std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

class ListThroughProxy : public testing::TestWithParam<ProxyRoute> {
protected:
    void SetUp() override {
        if (TestProxy().empty() || !BookServer::Running()) GTEST_SKIP() << "no test proxy or book server in this run";
        server = std::make_unique<BookServer>();
        server->Put(L"list.xml", BookListXml({"a.bhd", "b.bhd"}));
    }

    BrowserProxySettings Settings() const {
        return ProxyRouteSettings(
            GetParam(),
            [this](const std::wstring& name, const std::string& script) {
                server->Put(name, script);
                return server->Url(name);
            },
            L"127.0.0.1");
    }

    bool ThroughTheProxy() const { return GoesThroughTheProxy(GetParam()); }

    std::unique_ptr<BookServer> server;
    ScratchFolder program;
};

TEST_P(ListThroughProxy, GoesWhereTheBrowserSettingsSay) {
    // The cases run in one process, the fixed proxy's first.
    if (GetParam() == ProxyRoute::BypassListEntry && WinInetKeepsTheFirstProxySettings())
        GTEST_SKIP() << "Wine " << WineVersion()
                     << "'s WinINet keeps the proxy settings it read at its first request in this process (those "
                        "of the FixedProxy case) and never reads this case's bypass list (measured with Wine 10.0; "
                        "tests/wine/WinInetSettingsCheck.cpp pins it)";
    const BrowserProxySettings settings = Settings();
    ASSERT_TRUE(settings.Written());
    LogWatch proxy(L"VYR3_PROXY_LOG_WIN");
    ASSERT_TRUE(proxy.Usable());

    const std::wstring url = server->Url(L"list.xml");
    std::wstring listPath;
    ASSERT_TRUE(DownloadBookList(url, program.Path().substr(0, program.Path().size() - 1), listPath));
    EXPECT_EQ(BookListXml({"a.bhd", "b.bhd"}), ReadFileBytes(listPath));
    // The server logs the request before it answers; the proxy before it forwards.
    ASSERT_TRUE(WaitUntil(kLogWaitMs, [&] {
        for (const std::string& request : server->Requests())
            if (request.find("list.xml") != std::string::npos) return true;
        return false;
    }));
    EXPECT_EQ(ThroughTheProxy() ? 1u : 0u, proxy.Count("GET " + Narrow(url) + " ")) << proxy.NewText();
}

INSTANTIATE_TEST_SUITE_P(FoliofetchProxy, ListThroughProxy,
                         testing::Values(ProxyRoute::FixedProxy, ProxyRoute::ScriptNamingTheProxy,
                                         ProxyRoute::ScriptSayingDirect, ProxyRoute::BypassListEntry),
                         [](const testing::TestParamInfo<ProxyRoute>& info) { return ProxyRouteName(info.param); });

}  // namespace
