// Fetching and reading "book file.xml": the host runs the plug-in from a
// folder of its own against the loopback book server.
#include <gtest/gtest.h>

#include <iostream>

#include "BookServer.h"
#include "HostRun.h"
#include "MessageBoxes.h"

namespace {
const wchar_t kListFile[] = L"book file.xml";
const wchar_t kCantDownload[] = L"Can't download XML file.";
const wchar_t kCantParse[] = L"Can't parse \"book file.xml\".";

// Each test gets its own server folder and host, because gtest builds a new fixture object per
// test. A skip in SetUp keeps the test body from running, so the tests here need no check of their
// own.
class BookList : public testing::Test {
protected:
    void SetUp() override
    {
        if (!BookServer::Running()) GTEST_SKIP() << "no book server in this run";
    }

    // ASSERT_TRUE returns from the function it stands in and therefore needs a void one. A failed
    // start ends only this helper; the calling test goes on with its next statement.
    void StartHost() { ASSERT_TRUE(m_host.Start()); }

    // The host ends after exactly one message box, without showing its dialog.
    void ExpectOnlyMessage(const std::wstring& text)
    {
        // The answerer has to exist before Finish: a host waiting in a modal message box cannot
        // end until somebody presses OK.
        MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
        HostReport report;
        ASSERT_TRUE(m_host.Finish(report));
        // An ASSERT rather than an EXPECT, because the next line indexes element 0 and must not
        // run on an empty list.
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, text);
        EXPECT_FALSE(report.result);
        EXPECT_EQ(report.count, 0);
    }

    BookServer m_server;
    HostRun m_host;
};
}  // namespace

TEST_F(BookList, ShowsBooksSortedAndSkipsWhatIsNoBook)
{
    // Three of the children under the root count as books. What decides is a FileName attribute in
    // exactly this case, not the element's name: Other with a.bhd is listed, while the Book with
    // "filename" and the one with only a Title are not. The nested Part shows that deeper levels
    // are not read. The bytes E8 AF AD E6 96 87 are UTF-8 for U+8BED U+6587, which the expected
    // entry below spells as wide characters.
    m_server.Put(kListFile,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<Books>\n"
                 "  <!-- offered this week -->\n"
                 "  <Book FileName=\"b.bhd\" Title=\"second\"><Part FileName=\"deep.bhd\"/></Book>\n"
                 "  <?note skipped?>\n"
                 "  <Book Title=\"no file name\"/>\n"
                 "  <Book filename=\"lower.bhd\"/>\n"
                 "  <Other FileName=\"a.bhd\"/>\n"
                 "  <Book FileName=\"\xE8\xAF\xAD\xE6\x96\x87.bhd\"/>\n"
                 "</Books>\n");
    m_host.SetServerUrl(m_server.Url(kListFile));
    StartHost();
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(BookEntries(dialog), (std::vector<std::wstring>{L"a.bhd", L"b.bhd", L"\x8BED\x6587.bhd"}));

    // Cancelling gives a false result and no books, yet the fetched list stays in the temp folder.
    ASSERT_TRUE(PressButton(dialog, IDCANCEL));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_FALSE(report.result);
    EXPECT_EQ(report.count, 0);
    EXPECT_TRUE(FileExists(m_host.Folder() + L"temp\\book file.xml"));
}

TEST_F(BookList, MalformedListEndsTheDialogWithTheParseMessage)
{
    // The closing tag of Books is missing. The one Book element is complete, but a list that is
    // not well-formed must be refused as a whole instead of offering a.bhd.
    m_server.Put(kListFile, "<?xml version=\"1.0\"?>\n<Books>\n  <Book FileName=\"a.bhd\"/>\n");
    m_host.SetServerUrl(m_server.Url(kListFile));
    StartHost();
    ExpectOnlyMessage(kCantParse);
}

TEST_F(BookList, ExternalDefinitionsAreNeverFetched)
{
    std::wstring dtdUrl = m_server.Url(L"outside.dtd");
    m_server.Put(L"outside.dtd", "<!ENTITY name \"c.bhd\">");
    // Copying the wide address character by character into a narrow string works only because it
    // is plain ASCII.
    m_server.Put(kListFile, "<?xml version=\"1.0\"?>\n<!DOCTYPE Books SYSTEM \"" +
                                std::string(dtdUrl.begin(), dtdUrl.end()) +
                                "\">\n<Books><Book FileName=\"a.bhd\"/></Books>\n");
    m_host.SetServerUrl(m_server.Url(kListFile));
    StartHost();
    // The list may be refused for its DTD or read without it; the DTD is never fetched.
    MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
    // A null dialog is an accepted outcome here, for a host that refused the list; the answerer
    // above then presses OK in its message box. With a dialog, Cancel is what lets the host end.
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId(), 5000);
    if (dialog != nullptr) PressButton(dialog, IDCANCEL);
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    // Comparing the whole log proves two things: outside.dtd was not asked for, and the list was
    // asked for exactly once.
    EXPECT_EQ(m_server.Requests(), std::vector<std::string>{"book file.xml"});
}

TEST_F(BookList, FailedFetchesShowTheDownloadMessageAndNoDialog)
{
    struct Case {
        const char* name;
        const char* reply;  // steers the server; null: no list at all (404)
        const char* body;
    };
    const Case cases[] = {
        {"404", nullptr, nullptr},
        {"500", "status=500\n", "<Books/>"},
        {"201 is not 200", "status=201\n", "<Books/>"},
        {"no length", "length=none\n", "<Books/>"},
        {"empty", nullptr, ""},
        {"shorter than announced", "length=400\n", "<Books><Book FileName=\"a.bhd\"/></Books>"},
        {"broken off", "send=10\n", "<Books><Book FileName=\"a.bhd\"/></Books>"},
        {"gigabytes announced, a few bytes sent", "length=3000000000\nsend=7\n", "<Books/>"},
        {"longer than a list can be", "length=16777217\nsend=7\n", "<Books/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookServer server;
        HostRun host;
        if (c.body != nullptr) server.Put(kListFile, c.body);
        if (c.reply != nullptr) server.Reply(kListFile, c.reply);
        host.SetServerUrl(server.Url(kListFile));
        ASSERT_TRUE(host.Start());
        MessageBoxAnswerer answerer(IDOK, host.ProcessId());
        HostReport report;
        ASSERT_TRUE(host.Finish(report));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, kCantDownload);
        EXPECT_FALSE(report.result);
        EXPECT_FALSE(FileExists(host.Folder() + L"temp\\book file.xml")) << "a failed list leaves no file";
    }
}

// The list is fetched before any window exists: a server that stops sending,
// before its answer or in the middle of the list, is given up after a bound.
TEST_F(BookList, AStalledServerIsGivenUpAfterABound)
{
    constexpr DWORD kSilenceBoundMs = 20000;
    constexpr DWORD kMarginMs = 30000;
    struct Case {
        const char* name;
        bool hold;          // no answer at all
        const char* reply;  // or this one
    };
    const Case cases[] = {
        {"no answer", true, nullptr},
        {"silent in the middle", false, "send=10\nstall=forever\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookServer server;
        HostRun host;
        server.Put(kListFile, BookListXml({"a.bhd", "b.bhd"}));
        if (c.hold) server.Hold(kListFile);
        if (c.reply != nullptr) server.Reply(kListFile, c.reply);
        host.SetServerUrl(server.Url(kListFile));
        const DWORD started = ::GetTickCount();
        ASSERT_TRUE(host.Start());
        MessageBoxAnswerer answerer(IDOK, host.ProcessId());
        HostReport report;
        ASSERT_TRUE(host.Finish(report, kSilenceBoundMs + kMarginMs));
        std::cout << c.name << ": gave up after " << ::GetTickCount() - started << " ms\n";
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, kCantDownload);
        EXPECT_FALSE(report.result);
        EXPECT_FALSE(FileExists(host.Folder() + L"temp\\book file.xml"));
        server.Release(kListFile);
    }
}

TEST_F(BookList, MissingAddressShowsTheDownloadMessage)
{
    // The address can be absent in several ways: no ini file, a section without the key, an empty
    // value, and the key under another section.
    const char* inis[] = {nullptr, "[Server]\r\n", "[Server]\r\nURL=\r\n", "[Other]\r\nURL=http://127.0.0.1/x.xml\r\n"};
    for (const char* ini : inis) {
        SCOPED_TRACE(ini ? ini : "no ini file");
        HostRun host;
        if (ini != nullptr) host.WriteIni(ini);
        ASSERT_TRUE(host.Start());
        MessageBoxAnswerer answerer(IDOK, host.ProcessId());
        HostReport report;
        ASSERT_TRUE(host.Finish(report));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, kCantDownload);
        EXPECT_FALSE(report.result);
    }
}

TEST_F(BookList, TempFolderIsUsedWhenPresentAndAFileInItsPlaceFailsTheFetch)
{
    // The first half makes the temp folder before the host starts, so the fetch has to cope with a
    // folder that already exists.
    m_server.Put(kListFile, BookListXml({"a.bhd"}));
    ::CreateDirectoryW((m_host.Folder() + L"temp").c_str(), nullptr);
    m_host.SetServerUrl(m_server.Url(kListFile));
    StartHost();
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(BookEntries(dialog), std::vector<std::wstring>{L"a.bhd"});
    PressButton(dialog, IDCANCEL);
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));

    HostRun blocked;
    // A file called temp prevents a folder of that name, so there is no place to store the list.
    // The server still offers the list that was read in the first half, which leaves the blocked
    // folder as the only difference.
    WriteFileBytes(blocked.Folder() + L"temp", "a file, not a folder");
    blocked.SetServerUrl(m_server.Url(kListFile));
    ASSERT_TRUE(blocked.Start());
    MessageBoxAnswerer answerer(IDOK, blocked.ProcessId());
    ASSERT_TRUE(blocked.Finish(report));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, kCantDownload);
}
