// The HTTPS client against the run's real servers, which demand a client
// certificate from the test CA.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ScratchFolder.h"
#include "TestServers.h"
#include "tool/net/http/C_URL.h"
#include "tool/net/http/C_WinHttpClient.h"

namespace {

struct Transfer {
    bool opened = false;
    bool sent = false;
    bool readToEnd = false;
    int32_t errorCode = -1;
    std::string body;
    size_t reads = 0;
    ULONGLONG longestReadMs = 0;
};

struct Options {
    std::wstring certificateFile = PkiFile(L"client.p12");
    std::wstring password = ClientCertificatePassword();
    DWORD timeoutMs = C_WinHttpClient::kDefaultTimeoutMs;
};

// The sequence every download work goes through.
Transfer Fetch(const std::wstring& url, const Options& options = Options()) {
    Transfer result;
    C_URL parsed;
    if (!parsed.Parse(url.c_str())) return result;
    C_WinHttpClient client(kDefaultProxyProbeAddress, options.timeoutMs);
    client.SetHost(parsed.Host());
    client.SetPort(std::to_wstring(parsed.Port()));
    client.SetObjectName(parsed.Path());
    client.SetCertificateFile(options.certificateFile);
    client.SetCertificatePassword(options.password);
    result.opened = client.Open();
    if (result.opened && client.Connect() && client.OpenRequest()) {
        result.sent = client.SendRequest();
        C_WinHttpClient::Chunk chunk;
        DWORD count = 0;
        while (result.sent) {
            const ULONGLONG start = ::GetTickCount64();
            const bool read = client.ReadData(chunk, count);
            result.longestReadMs = std::max(result.longestReadMs, ::GetTickCount64() - start);
            ++result.reads;
            if (!read) break;
            if (count == 0) {
                result.readToEnd = true;
                break;
            }
            result.body.append(chunk.data(), count);
        }
    }
    result.errorCode = client.ErrorCode();
    client.Close();
    return result;
}

TEST(WinHttpClient, FetchesAServedFileWithTheClientCertificate) {
    ServedFolder served;
    std::string content(20000, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"book.bda", content));

    const Transfer transfer = Fetch(served.Url(L"book.bda"));
    EXPECT_TRUE(transfer.sent);
    EXPECT_TRUE(transfer.readToEnd);
    EXPECT_EQ(0, transfer.errorCode);
    EXPECT_EQ(content, transfer.body);
}

// A server that keeps up is read in whole chunks, far fewer reads than its
// TLS records; a slow one (8 KiB every 20 ms) in what has arrived, so that no
// read waits for a whole chunk to fill.
TEST(WinHttpClient, ReadsWholeChunksOnlyWhileTheServerKeepsUp) {
    ServedFolder served;
    const std::string content(8 << 20, 'b');
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"book.bda", content));
    constexpr size_t kTlsRecord = 16384;
    // What a read of a whole chunk from the slow server would wait.
    const ULONGLONG wholeChunkFromSlowMs = C_WinHttpClient::kChunkSize / 8192 * 20;

    const Transfer fast = Fetch(served.Url(L"book.bda"));
    EXPECT_TRUE(fast.readToEnd);
    EXPECT_EQ(content, fast.body);
    EXPECT_LE(fast.reads, content.size() / (2 * kTlsRecord));

    const size_t slowSize = 400 * 1024;
    const Transfer slow = Fetch(ScriptedUrl(L"/slow/" + std::to_wstring(slowSize)));
    EXPECT_TRUE(slow.readToEnd);
    EXPECT_EQ(slowSize, slow.body.size());
    EXPECT_LT(slow.longestReadMs, wholeChunkFromSlowMs / 2);
}

TEST(WinHttpClient, CertificateFileProblemsStopOpen) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteFileBytes(scratch / L"damaged.p12", "not a PKCS#12 file"));
    struct Case {
        const char* what;
        std::wstring file;
        std::wstring password;
        int32_t code;
    } cases[] = {
        {"missing file", scratch / L"ca.p12", ClientCertificatePassword(), 4},
        {"wrong password", PkiFile(L"client.p12"), L"wrong", 6},
        {"damaged file", scratch / L"damaged.p12", ClientCertificatePassword(), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.certificateFile = c.file;
        options.password = c.password;
        // A port nobody listens on: nothing may reach the network anyway.
        const Transfer transfer = Fetch(L"https://localhost:1/list.txt", options);
        EXPECT_FALSE(transfer.opened);
        EXPECT_FALSE(transfer.sent);
        EXPECT_EQ(c.code, transfer.errorCode);
    }
}

// Requests after the first use the certificate imported for it; that store
// must never stand in for another password or another file's bytes.
TEST(WinHttpClient, AnImportedCertificateServesOnlyItsOwnFileAndPassword) {
    ServedFolder served;
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"book.bda", "book"));

    ASSERT_EQ("book", Fetch(served.Url(L"book.bda")).body);
    Options wrongPassword;
    wrongPassword.password = L"wrong";
    EXPECT_EQ(6, Fetch(served.Url(L"book.bda"), wrongPassword).errorCode);
    Options stranger;
    stranger.certificateFile = PkiFile(L"stranger.p12");
    const Transfer refused = Fetch(served.Url(L"book.bda"), stranger);
    EXPECT_TRUE(refused.opened);
    EXPECT_NE("book", refused.body);
    EXPECT_EQ("book", Fetch(served.Url(L"book.bda")).body);
}

TEST(WinHttpClient, SendsOnlyThePathOfAUrlWithAQuery) {
    const Transfer transfer = Fetch(ScriptedUrl(L"/echo/list.txt?user=a&b=c#top"));
    EXPECT_EQ(0, transfer.errorCode);
    EXPECT_EQ("GET /echo/list.txt HTTP/1.1", transfer.body);
}

TEST(WinHttpClient, ErrorStatusesStillDeliverTheirPage) {
    struct Case {
        std::wstring url;
        int32_t code;
        const char* pageText;
    } cases[] = {
        {ServedUrl(L"/no-such-folder/no-such-file.txt"), 2, "404 Not Found"},
        {ScriptedUrl(L"/status/404"), 2, "404 Not Found"},
        {ScriptedUrl(L"/status/500"), 3, "500 Internal Server Error"},
        {ScriptedUrl(L"/status/300"), 1, "300 Multiple Choices"},
        {ScriptedUrl(L"/html200"), 0, "DOCTYPE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pageText));
        const Transfer transfer = Fetch(c.url);
        EXPECT_TRUE(transfer.sent);
        EXPECT_TRUE(transfer.readToEnd);
        EXPECT_EQ(c.code, transfer.errorCode);
        EXPECT_NE(std::string::npos, transfer.body.find(c.pageText)) << transfer.body;
    }
}

TEST(WinHttpClient, RejectedClientCertificateGivesAnErrorPageOrNoResponse) {
    Options stranger;
    stranger.certificateFile = PkiFile(L"stranger.p12");
    // nginx answers an untrusted client certificate with a 400 page...
    const Transfer servedAnswer = Fetch(ServedUrl(L"/anything.txt"), stranger);
    EXPECT_TRUE(servedAnswer.sent);
    EXPECT_EQ(2, servedAnswer.errorCode);
    // ...a strict server ends the handshake, and no response arrives.
    const Transfer scriptedAnswer = Fetch(ScriptedUrl(L"/echo"), stranger);
    EXPECT_FALSE(scriptedAnswer.sent);
    EXPECT_EQ(12, scriptedAnswer.errorCode);
}

TEST(WinHttpClient, UnreachableSilentAndCutServersFail) {
    Options quick;
    quick.timeoutMs = 2000;
    const Transfer unreachable = Fetch(L"https://localhost:1/list.txt", quick);
    EXPECT_TRUE(unreachable.opened);
    EXPECT_FALSE(unreachable.sent);
    EXPECT_EQ(11, unreachable.errorCode);

    const DWORD start = ::GetTickCount();
    const Transfer silent = Fetch(ScriptedUrl(L"/silent"), quick);
    EXPECT_FALSE(silent.sent);
    EXPECT_EQ(12, silent.errorCode);
    EXPECT_LT(::GetTickCount() - start, 15000u);

    const Transfer cut = Fetch(ScriptedUrl(L"/cut"), quick);
    EXPECT_TRUE(cut.sent);
    EXPECT_FALSE(cut.readToEnd);
    EXPECT_EQ(13, cut.errorCode);
    EXPECT_LE(cut.body.size(), 10000u);
}

TEST(WinHttpClient, StepsOutOfOrderFailWithoutACode) {
    C_WinHttpClient client;
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.OpenRequest());
    EXPECT_FALSE(client.SendRequest());
    EXPECT_FALSE(client.ReadData(chunk, count));
    EXPECT_EQ(0, client.ErrorCode());
    client.Close();
    client.Close();
}

// A client with the run's certificate, its request sent to `path` on the
// scripted server.
struct SentRequest {
    explicit SentRequest(const std::wstring& path, uint64_t resumeFrom = 0) {
        C_URL parsed;
        parsed.Parse(ScriptedUrl(path).c_str());
        client.SetHost(parsed.Host());
        client.SetPort(std::to_wstring(parsed.Port()));
        client.SetObjectName(parsed.Path());
        client.SetCertificateFile(PkiFile(L"client.p12"));
        client.SetCertificatePassword(ClientCertificatePassword());
        if (resumeFrom > 0) client.SetResumeFrom(resumeFrom, L"\"big\"");
        sent = client.Open() && client.Connect() && client.OpenRequest() && client.SendRequest();
    }
    C_WinHttpClient client;
    bool sent = false;
};

// Lengths and ranges of files beyond 4 GiB are read in 64 bits.
TEST(WinHttpClient, SizesBeyondFourGibibytesCountRight) {
    const uint64_t total = 5000000100ull;
    SentRequest range(L"/bigpart/" + std::to_wstring(total), total - 100);
    ASSERT_TRUE(range.sent);
    EXPECT_EQ(206u, range.client.Status());
    EXPECT_EQ(total - 100, range.client.BodyOffset());
    EXPECT_EQ(total - 1, range.client.RangeLast());
    EXPECT_EQ(static_cast<int64_t>(total), range.client.RangeTotal());
    EXPECT_EQ(static_cast<int64_t>(total), range.client.AnnouncedTotal());
    EXPECT_EQ(100, range.client.BodyLength());

    SentRequest whole(L"/announce/" + std::to_wstring(total) + L"/1000");
    ASSERT_TRUE(whole.sent);
    EXPECT_EQ(static_cast<int64_t>(total), whole.client.BodyLength());
    EXPECT_EQ(static_cast<int64_t>(total), whole.client.AnnouncedTotal());
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    while (whole.client.ReadData(chunk, count) && count > 0) {
    }
    EXPECT_EQ(13, whole.client.ErrorCode()) << "a body that ends early is a cut one";
}

// A request that waits for a silent server is given up as soon as the
// caller asks, also long before the client's time-out.
TEST(WinHttpClient, GivesUpAWaitWhenAsked) {
    C_URL parsed;
    ASSERT_TRUE(parsed.Parse(ScriptedUrl(L"/silent").c_str()));
    C_WinHttpClient client;
    client.SetHost(parsed.Host());
    client.SetPort(std::to_wstring(parsed.Port()));
    client.SetObjectName(parsed.Path());
    client.SetCertificateFile(PkiFile(L"client.p12"));
    client.SetCertificatePassword(ClientCertificatePassword());
    const ULONGLONG giveUpAt = ::GetTickCount64() + 1500;
    client.SetGiveUp([giveUpAt] { return ::GetTickCount64() >= giveUpAt; });
    ASSERT_TRUE(client.Open() && client.Connect() && client.OpenRequest());
    EXPECT_FALSE(client.SendRequest());
    const ULONGLONG late = ::GetTickCount64() - giveUpAt;
    EXPECT_LT(late, 500u);
    EXPECT_EQ(C_WinHttpClient::kGivenUp, client.ErrorCode());
    client.Close();
}

}  // namespace
