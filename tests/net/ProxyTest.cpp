// Every transfer of the tool (the book list, a plain and a zipped book, the
// update check's file) through a real proxy on loopback, tinyproxy started by
// the test command, as the user's browser settings name it: a fixed proxy, a
// configuration script that names it or says DIRECT, a bypass list, and a
// proxy that demands credentials. nginx's log tells what reached the server,
// the proxy's log what went through it. The program runs in a Wine prefix of
// its own (scripts/wine-run-proxy), whose browser settings it changes.
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BookServer.h"
#include "BrowserProxySettings.h"
#include "LogWatch.h"
#include "PenDownload.h"
#include "tool/net/download/C_DownLoadVIAListFileWork.h"
#include "tool/engine/WorkMessages.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/config/ProtectedSetting.h"
#include "tool/update/DownloadToFile.h"

namespace {

constexpr unsigned long kLogWaitMs = 15000;
// Requests of TransferEverything: the list, two per book, the version file.
constexpr size_t kRequests = 6;

const char kWineCannotAuthenticate[] =
    "Wine's WinHTTP does not answer a proxy's 407 to CONNECT with the credentials it was given (error 12157, "
    "measured on Wine 8.0 with WinHttpSetCredentials in a minimal program too): an HTTPS transfer through a proxy that demands "
    "credentials cannot pass under Wine; on Windows it does";

std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

bool RunsOnWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class ThroughProxy : public PenDownload {
protected:
    void SetUp() override {
        if (TestProxy().empty() || !BookServer::Running()) GTEST_SKIP() << "no test proxy or plain server in this run";
        plain = std::make_unique<BookServer>();
        PenDownload::SetUp();
        if (HasFatalFailure()) return;
        Serve(L"plain.bhd", BookPartContent("header", "Plain", 700));
        Serve(L"plain.bda", BookPartContent("data", "Plain", 3000));
        ServeFile(TestProgramDirectory() + L"book-fixtures\\three.bhd.zip", L"three.bhd.zip");
        ServeFile(TestProgramDirectory() + L"book-fixtures\\three.bda.zip", L"three.bda.zip");
        const std::string folder = Narrow(served.UrlPath().substr(1));
        Serve(L"VT-ABC.txt", "\xEF\xBB\xBF" + folder + "plain 3700 语文/Plain\r\n" + folder +
                                 "three.zip 30000 英语/Three\r\n");
        Serve(L"version.ini", "[General]\r\nVersion=9.9\r\n");
        UseServer(served.Url(L"index.txt"));
    }

    // The tool's transfers, each as its work makes it.
    void TransferEverything() {
        FetchBookList(context, L"VT-ABC.txt");
        ASSERT_TRUE(window.WaitForStatus(kStatusBookListDone, 1, 10000));
        ASSERT_EQ(2u, context.Store().serverList.Count());
        for (size_t i = 0; i < context.Store().serverList.Count(); ++i) {
            const C_FileData& book = context.Store().serverList.At(i);
            Select(book.ServerName(), book.SizeText(), book.DisplayPath());
        }
        Download();
        EXPECT_EQ(kCompleteRun, window.Milestones());
        EXPECT_EQ(ReceivedEvents{}, window.Events());
        for (const wchar_t* title : {L"Plain", L"a", L"B", L"C"}) EXPECT_TRUE(FileExists(OnPen(title))) << title;
        EXPECT_TRUE(DownloadToFile(context, served.Url(L"version.ini"), Temp(L"version.ini")));
    }

    // A request for this test's folder as nginx logs it (through a tunnel
    // Wine's WinHTTP sends the whole address), and a tunnel to nginx as the
    // proxy logs it.
    std::string ServerRequest() const { return Narrow(served.UrlPath()); }
    static std::string Tunnel() { return "CONNECT localhost:" + Narrow(EnvironmentText(L"VYR3_HTTPS_PORT")) + " "; }

    void UseProxyCredentials(const std::wstring& user, const std::wstring& password) {
        context.Store().toolConfig.SetValue(kSectionProxy, kKeyProxyUser, user);
        context.Store().toolConfig.SetValue(kSectionProxy, kKeyProxyPassword, password);
    }

    std::unique_ptr<BookServer> plain;  // serves the configuration scripts
};

class ProxyRoutes : public ThroughProxy, public testing::WithParamInterface<ProxyRoute> {
protected:
    BrowserProxySettings Settings() {
        return ProxyRouteSettings(
            GetParam(),
            [this](const std::wstring& name, const std::string& script) {
                plain->Put(name, script);
                return plain->Url(name);
            },
            L"localhost");
    }
    bool ThroughTheProxy() const { return GoesThroughTheProxy(GetParam()); }
};

TEST_P(ProxyRoutes, TransfersGoWhereTheBrowserSettingsSay) {
    const BrowserProxySettings settings = Settings();
    ASSERT_TRUE(settings.Written());
    LogWatch server(L"VYR3_HTTPS_ACCESS_LOG_WIN");
    LogWatch proxy(L"VYR3_PROXY_LOG_WIN");
    ASSERT_TRUE(server.Usable() && proxy.Usable());

    TransferEverything();
    // The proxy logs a tunnel before the server logs the request it carried.
    ASSERT_TRUE(server.WaitForCount(ServerRequest(), kRequests, kLogWaitMs)) << server.NewText();
    EXPECT_EQ(kRequests, server.Count(ServerRequest()));
    EXPECT_EQ(ThroughTheProxy() ? kRequests : 0u, proxy.Count(Tunnel())) << proxy.NewText();
}

INSTANTIATE_TEST_SUITE_P(ProxyTest, ProxyRoutes,
                         testing::Values(ProxyRoute::FixedProxy, ProxyRoute::ScriptNamingTheProxy,
                                         ProxyRoute::ScriptSayingDirect, ProxyRoute::BypassListEntry),
                         [](const testing::TestParamInfo<ProxyRoute>& info) { return ProxyRouteName(info.param); });

class AuthenticatingProxy : public ThroughProxy {
protected:
    void SetUp() override {
        ThroughProxy::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(TestAuthProxy().empty());
        ASSERT_TRUE(m_settings.Written());
        Select(Served(L"plain"), L"3700", L"语文/Plain");
    }

    BrowserProxySettings m_settings = BrowserProxySettings::Fixed(TestAuthProxy(), L"<-loopback>");
};

// A wrong password writes nothing; the reason names the proxy (on Windows
// its refusal, 407) and never the password.
TEST_F(AuthenticatingProxy, WrongPasswordWritesNothingAndSaysWhy) {
    LogWatch proxy(L"VYR3_AUTH_PROXY_LOG_WIN");
    ASSERT_TRUE(proxy.Usable());
    UseProxyCredentials(EnvironmentText(L"VYR3_PROXY_USER"), L"NotThePassword");
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    ASSERT_FALSE(window.Events().empty());
    EXPECT_EQ((std::pair<int, std::wstring>{kEventBookIncomplete, L"语文/Plain"}), window.Events().back());
    for (const std::wstring& detail : window.EventDetails()) {
        EXPECT_NE(std::wstring::npos, detail.find(TestAuthProxy())) << Narrow(TestAuthProxy());
        EXPECT_EQ(std::wstring::npos, detail.find(L"NotThePassword"));
        if (!RunsOnWine()) {
            EXPECT_NE(std::wstring::npos, detail.find(L"HTTP 407"));
        }
    }
    EXPECT_EQ(std::vector<std::wstring>{}, FilesBelow(pen / L"VYR\\"));
    EXPECT_FALSE(FileExists(Temp(L"Plain.bda")));
    EXPECT_FALSE(FileExists(Temp(L"Plain.bda.tmp")));
    EXPECT_TRUE(proxy.WaitForCount(Tunnel(), 1, kLogWaitMs)) << "the request did not go to the proxy";
}

// The password as the ini file holds it: plain, or protected for this user
// ("dpapi:"), which the configuration work turns into the plain one.
enum class PasswordForm { Plain, Protected };

class ProxyPasswordForms : public AuthenticatingProxy, public testing::WithParamInterface<PasswordForm> {};

TEST_P(ProxyPasswordForms, RightCredentialsPassTheProxy) {
    const std::wstring password = EnvironmentText(L"VYR3_PROXY_PASSWORD");
    std::wstring read = password;
    if (GetParam() == PasswordForm::Protected) {
        const std::wstring stored = ProtectSetting(password);
        ASSERT_EQ(0u, stored.rfind(kProtectedSettingMarker, 0));
        ASSERT_TRUE(UnprotectSetting(stored, read));
    }
    LogWatch proxy(L"VYR3_AUTH_PROXY_LOG_WIN");
    UseProxyCredentials(EnvironmentText(L"VYR3_PROXY_USER"), read);
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_TRUE(proxy.WaitForCount(Tunnel(), 1, kLogWaitMs)) << "the request did not go to the proxy";
    if (RunsOnWine() && !window.EventDetails().empty() &&
        window.EventDetails().back().find(L"12157") != std::wstring::npos)
        GTEST_SKIP() << kWineCannotAuthenticate;
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(BookPartContent("header", "Plain", 700), BookPartContent("data", "Plain", 3000)),
              ReadFileBytes(OnPen(L"Plain")));
}

INSTANTIATE_TEST_SUITE_P(ProxyTest, ProxyPasswordForms, testing::Values(PasswordForm::Plain, PasswordForm::Protected),
                         [](const testing::TestParamInfo<PasswordForm>& info) {
                             return info.param == PasswordForm::Plain ? "Plain" : "Protected";
                         });

}  // namespace
