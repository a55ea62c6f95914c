// Download runs through the real dialogs: the host shows them, the test
// ticks books, presses "Download", watches the progress window and answers
// the failure message.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "BookServer.h"
#include "HostRun.h"
#include "MessageBoxes.h"
#include "Waiting.h"
#include "shared/win/BookFolderName.h"

namespace {
const wchar_t kListFile[] = L"book file.xml";
// How much of each header the host reports.
constexpr int kHeaderBytes = 8;
// The length every header has.
constexpr size_t kHeaderLength = 608;
// The plug-in's bound for a silent server, and a margin for a loaded machine.
constexpr DWORD kSilenceBoundMs = 20000;
constexpr DWORD kBoundMarginMs = 30000;
// Cancel and closing end a transfer within a second; the margin is for load.
constexpr DWORD kStopLimitMs = 3000;

// Repeats the plug-in's naming rule for the expected values: "book.part.bhd" gives "book.part",
// and a name without a dot gives an empty base.
std::string BaseOf(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// A header whose first eight bytes name the book, so a mix-up shows.
std::string HeaderOf(const std::string& base)
{
    return (base + "########").substr(0, kHeaderBytes) + std::string(kHeaderLength - kHeaderBytes, '\x5A');
}

// The text differs per book and the stars give it some length: for "a" it is 9 + 3000 = 3009
// bytes.
std::string DataOf(const std::string& base) { return "data of " + base + std::string(3000, '*'); }

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type matters: a byte of 0x80 or more in a signed char would be negative, and
    // the shift would index outside the digits.
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Where the plug-in keeps the data file of the book `name`: a folder of that
// book alone, named after its name on the server.
std::wstring DataPathIn(const HostRun& host, const std::string& name)
{
    const std::wstring base = Wide(BaseOf(name));
    return host.Folder() + L"temp\\" + BookFolderName(base, base) + L"\\" + base + L".bda";
}

// Every file the run left in the temp folder but the list.
std::vector<std::wstring> BookFilesLeft(const HostRun& host)
{
    std::vector<std::wstring> files = FilesBelow(host.Folder() + L"temp\\");
    files.erase(std::remove(files.begin(), files.end(), L"book file.xml"), files.end());
    return files;
}

std::wstring FailureLine(const std::string& name) { return L"Download book file " + Wide(name) + L" failed."; }

std::wstring ProgressLine(const std::string& name)
{
    return L"Download book file " + Wide(name) + L" to temp directory.";
}

class DownloadRun : public testing::Test {
protected:
    void SetUp() override
    {
        if (!BookServer::Running()) GTEST_SKIP() << "no book server in this run";
    }

    // Offers a list with these names; every name in `served` gets its files.
    void Offer(const std::vector<std::string>& names, const std::vector<std::string>& served)
    {
        m_server.Put(kListFile, BookListXml(names));
        // A book consists of two files beside the list, base.bda with the data and base.bhd with
        // the header. A name that is offered but not served has neither, so its download fails.
        for (const std::string& name : served) {
            std::wstring base = Wide(BaseOf(name));
            m_server.Put(base + L".bda", DataOf(BaseOf(name)));
            m_server.Put(base + L".bhd", HeaderOf(BaseOf(name)));
        }
        m_host.SetServerUrl(m_server.Url(kListFile));
    }

    // Starts the host and ticks every entry of its dialog.
    HWND StartAndTickAll()
    {
        // ASSERT macros cannot be used in a function that returns a value, so failures come back
        // as null and the caller has to check.
        if (!m_host.Start(L"bundle", kHeaderBytes)) return nullptr;
        HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
        if (dialog == nullptr) return nullptr;
        for (int i = 0; i < static_cast<int>(BookEntries(dialog).size()); ++i) TickEntry(dialog, i);
        return dialog;
    }

    // Presses Download in `dialog` with every message box answered, and waits
    // for the host's report; the run must show one box, naming `failed`.
    void DownloadWithOneFailure(HWND dialog, const std::string& failed, HostReport& report)
    {
        MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
        ASSERT_TRUE(PressButton(dialog, kDownloadButton));
        ASSERT_TRUE(m_host.Finish(report));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, FailureLine(failed));
    }

    std::wstring DataPath(const std::string& name) const { return DataPathIn(m_host, name); }

    BookServer m_server;
    HostRun m_host;
};
}  // namespace

// The host reaches the plug-in through the framework library and its configuration.
TEST_F(DownloadRun, OneFailedBookOfThreeLeavesTheOthersInListOrder)
{
    Offer({"c.bhd", "a.bhd", "b.bhd"}, {"a.bhd", "c.bhd"});
    m_host.InstallFramework();
    ASSERT_TRUE(m_host.Start(L"framework", kHeaderBytes));
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(BookEntries(dialog), (std::vector<std::wstring>{L"a.bhd", L"b.bhd", L"c.bhd"}));
    ClickCheckBox(dialog, 0);
    TickEntry(dialog, 1);
    TickEntry(dialog, 2);

    HostReport report;
    ASSERT_NO_FATAL_FAILURE(DownloadWithOneFailure(dialog, "b.bhd", report));
    EXPECT_TRUE(report.result);
    ASSERT_EQ(report.count, 2);
    EXPECT_EQ(report.paths, (std::vector<std::wstring>{DataPath("a.bhd"), DataPath("c.bhd")}));
    EXPECT_EQ(report.headers, (std::vector<std::string>{Hex(HeaderOf("a").substr(0, kHeaderBytes)),
                                                        Hex(HeaderOf("c").substr(0, kHeaderBytes))}));
    EXPECT_EQ(ReadFileBytes(DataPath("a.bhd")), DataOf("a"));
    EXPECT_EQ(ReadFileBytes(DataPath("c.bhd")), DataOf("c"));
    EXPECT_FALSE(FileExists(DataPath("b.bhd")));
    EXPECT_TRUE(report.outOfRangeThrown);
}

TEST_F(DownloadRun, UntickedEntriesAreNotFetched)
{
    Offer({"a.bhd", "b.bhd", "c.bhd"}, {"a.bhd", "b.bhd", "c.bhd"});
    ASSERT_TRUE(m_host.Start(L"bundle", kHeaderBytes));
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_NE(dialog, nullptr);
    TickEntry(dialog, 1);
    TickEntry(dialog, 2);
    TickEntry(dialog, 2);  // a second press unticks
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_TRUE(report.result);
    EXPECT_EQ(report.paths, std::vector<std::wstring>{DataPath("b.bhd")});
    EXPECT_EQ(m_server.Requests(), (std::vector<std::string>{"book file.xml", "b.bda", "b.bhd"}));
}

TEST_F(DownloadRun, NothingTickedShowsProgressBrieflyAndEndsWithNoBooks)
{
    Offer({"a.bhd", "b.bhd"}, {"a.bhd", "b.bhd"});
    ASSERT_TRUE(m_host.Start(L"bundle", kHeaderBytes));
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_NE(dialog, nullptr);
    // No message box is expected. The answerer is here to notice one and to keep it from blocking
    // the host.
    MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    EXPECT_NE(WaitForProgressDialog(m_host.ProcessId(), 5000), nullptr);
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_TRUE(report.result);
    EXPECT_EQ(report.count, 0);
    // With a count of 0 the indexes tried are -1 and 0.
    EXPECT_TRUE(report.outOfRangeThrown);
}

TEST_F(DownloadRun, ProgressShowsEachBookAndItsPosition)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {{"a.bhd", "b.bhd", "c.bhd"}, {33, 66, 100}},
        {{"a.bhd", "b.bhd", "c.bhd", "d.bhd", "e.bhd", "f.bhd"}, {16, 33, 50, 66, 83, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        BookServer server;
        HostRun host;
        server.Put(kListFile, BookListXml(c.names));
        for (const std::string& name : c.names) {
            server.Put(Wide(BaseOf(name)) + L".bda", DataOf(BaseOf(name)));
            server.Put(Wide(BaseOf(name)) + L".bhd", HeaderOf(BaseOf(name)));
            server.Hold(Wide(BaseOf(name)) + L".bda");
        }
        host.SetServerUrl(server.Url(kListFile));
        ASSERT_TRUE(host.Start(L"bundle", kHeaderBytes));
        HWND dialog = WaitForDownloadDialog(host.ProcessId());
        ASSERT_NE(dialog, nullptr);
        for (size_t i = 0; i < c.names.size(); ++i) TickEntry(dialog, static_cast<int>(i));
        ASSERT_TRUE(PressButton(dialog, kDownloadButton));
        HWND progress = WaitForProgressDialog(host.ProcessId());
        ASSERT_NE(progress, nullptr);

        for (size_t i = 0; i < c.names.size(); ++i) {
            ASSERT_TRUE(WaitForProgressText(progress, ProgressLine(c.names[i])));
            EXPECT_EQ(ProgressPosition(progress), c.positions[i]);
            if (i == 0) {
                // While a run is going, "Download" starts no second run.
                PressButton(dialog, kDownloadButton);
                EXPECT_TRUE(::IsWindowVisible(dialog));
            }
            server.Release(Wide(BaseOf(c.names[i])) + L".bda");
        }
        HostReport report;
        ASSERT_TRUE(host.Finish(report));
        EXPECT_TRUE(report.result);
        EXPECT_EQ(report.count, static_cast<int>(c.names.size()));
        EXPECT_EQ(server.Requests().size(), 1 + 2 * c.names.size()) << "one run only";
    }
}

TEST_F(DownloadRun, FailureMessageNamesFiveBooksThenDots)
{
    const std::vector<std::string> names = {"a.bhd", "b.bhd", "c.bhd", "d.bhd", "e.bhd", "f.bhd"};
    std::wstring fiveLines;
    // The newline goes in front of every line but the first, so the text ends without one and the
    // dots can be added after "\n".
    for (size_t i = 0; i < 5; ++i) fiveLines += (i ? L"\n" : L"") + FailureLine(names[i]);
    // The first `failing` names get no files. With 5, f.bhd succeeds and the count is 1; with 6,
    // no book succeeds and the count is 0. The message is the same both times.
    for (size_t failing : {5u, 6u}) {
        SCOPED_TRACE(failing);
        BookServer server;
        HostRun host;
        server.Put(kListFile, BookListXml(names));
        for (size_t i = failing; i < names.size(); ++i) {
            server.Put(Wide(BaseOf(names[i])) + L".bda", DataOf(BaseOf(names[i])));
            server.Put(Wide(BaseOf(names[i])) + L".bhd", HeaderOf(BaseOf(names[i])));
        }
        host.SetServerUrl(server.Url(kListFile));
        ASSERT_TRUE(host.Start(L"bundle", kHeaderBytes));
        HWND dialog = WaitForDownloadDialog(host.ProcessId());
        ASSERT_NE(dialog, nullptr);
        for (size_t i = 0; i < names.size(); ++i) TickEntry(dialog, static_cast<int>(i));
        MessageBoxAnswerer answerer(IDOK, host.ProcessId());
        ASSERT_TRUE(PressButton(dialog, kDownloadButton));
        HostReport report;
        ASSERT_TRUE(host.Finish(report));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, fiveLines + L"\n...");
        EXPECT_TRUE(report.result) << "a run ends with OK even when books failed";
        EXPECT_EQ(report.count, static_cast<int>(names.size() - failing));
    }
}

TEST_F(DownloadRun, ErrorAnswersFailTheBook)
{
    struct Case {
        const char* name;
        const wchar_t* file;  // the file whose answer is steered
        const char* reply;
        std::string body;
        bool dataFileStays;
    };
    const Case cases[] = {
        {"data 500 with an error page", L"a.bda", "status=500\n", "<html>error</html>", false},
        {"data 403", L"a.bda", "status=403\n", "<html>forbidden</html>", false},
        {"data without length", L"a.bda", "length=none\n", DataOf("a"), false},
        {"data shorter than announced", L"a.bda", "length=9000\n", DataOf("a"), false},
        {"data broken off", L"a.bda", "send=100\n", DataOf("a"), false},
        {"header 404", L"a.bhd", "status=404\n", "", true},
        {"header longer than a header", L"a.bhd", nullptr, std::string(kHeaderLength + 1, 'h'), true},
        {"header shorter than announced", L"a.bhd", "length=700\n", HeaderOf("a"), true},
        {"header shorter than a header", L"a.bhd", nullptr, HeaderOf("a").substr(0, 100), true},
        {"header of 0 bytes", L"a.bhd", nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookServer server;
        HostRun host;
        server.Put(kListFile, BookListXml({"a.bhd"}));
        server.Put(L"a.bda", DataOf("a"));
        server.Put(L"a.bhd", HeaderOf("a"));
        server.Put(c.file, c.body);
        if (c.reply != nullptr) server.Reply(c.file, c.reply);
        host.SetServerUrl(server.Url(kListFile));
        ASSERT_TRUE(host.Start(L"bundle", kHeaderBytes));
        HWND dialog = WaitForDownloadDialog(host.ProcessId());
        ASSERT_NE(dialog, nullptr);
        TickEntry(dialog, 0);
        MessageBoxAnswerer answerer(IDOK, host.ProcessId());
        ASSERT_TRUE(PressButton(dialog, kDownloadButton));
        HostReport report;
        // Every case is looked at, also when one goes wrong.
        if (!host.Finish(report)) {
            ADD_FAILURE() << "the host did not end well";
            continue;
        }
        const std::vector<MessageBoxInfo> seen = answerer.Seen();
        EXPECT_EQ(seen.size(), 1u);
        if (!seen.empty()) {
            EXPECT_EQ(seen[0].text, FailureLine("a.bhd"));
        }
        EXPECT_TRUE(report.result);
        EXPECT_EQ(report.count, 0);
        EXPECT_EQ(FileExists(DataPathIn(host, "a.bhd")), c.dataFileStays);
        EXPECT_EQ(BookFilesLeft(host).size(), c.dataFileStays ? 1u : 0u) << "no partial file stays";
    }
}

TEST_F(DownloadRun, NameWithoutDotUsesAnEmptyBaseName)
{
    Offer({"plain"}, {});
    m_server.Put(L".bda", DataOf(""));
    m_server.Put(L".bhd", HeaderOf(""));
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_EQ(report.paths, std::vector<std::wstring>{DataPath("plain")});
    EXPECT_EQ(report.headers, std::vector<std::string>{Hex(HeaderOf("").substr(0, kHeaderBytes))});
    EXPECT_EQ(m_server.Requests(), (std::vector<std::string>{"book file.xml", ".bda", ".bhd"}));
}

TEST_F(DownloadRun, NamesThatLeaveTheTempFolderFailWithoutARequest)
{
    // The names climb out of the folder, name a drive, hold a separator or a forbidden character,
    // or mean a device. There are five on purpose to note: the message names at most five books,
    // so a sixth would be missing from the text searched below.
    const std::vector<std::string> names = {"..\\evil.bhd", "C:evil.bhd", "sub/evil.bhd", "a|b.bhd", "NUL.bhd"};
    Offer(names, {});
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_EQ(report.count, 0);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    // Each line is searched for separately, because the dialog sorts the books and the text ends
    // in dots after the fifth failure.
    for (const std::string& name : names)
        EXPECT_NE(answerer.Seen()[0].text.find(FailureLine(name)), std::wstring::npos) << name;
    // The names are refused before any network access, so the list remains the only request.
    EXPECT_EQ(m_server.Requests(), std::vector<std::string>{"book file.xml"});
    // From the temp folder, "..\evil" would lead to evil.bda directly beside the host.
    EXPECT_FALSE(FileExists(m_host.Folder() + L"evil.bda"));
}

// A server that stops sending in the middle of a book: Cancel, the close box
// and the system menu's Close each end the transfer within a second, name the
// books not fetched and end the dialog as a run that did not finish.
TEST_F(DownloadRun, StoppingARunEndsTheTransferAndNamesTheBooksNotFetched)
{
    struct Way {
        const char* name;
        void (*stop)(HWND dialog);
    };
    const Way ways[] = {
        {"Cancel", [](HWND dialog) { PressButton(dialog, IDCANCEL); }},
        {"close box", [](HWND dialog) { ::PostMessageW(dialog, WM_CLOSE, 0, 0); }},
        {"system menu Close", [](HWND dialog) { ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        BookServer server;
        HostRun host;
        server.Put(kListFile, BookListXml({"a.bhd", "b.bhd", "c.bhd", "d.bhd"}));
        for (const char* base : {"a", "b", "c", "d"}) {
            server.Put(Wide(base) + L".bda", DataOf(base));
            server.Put(Wide(base) + L".bhd", HeaderOf(base));
        }
        server.Reply(L"b.bda", "send=1000\nstall=forever\n");
        host.SetServerUrl(server.Url(kListFile));
        ASSERT_TRUE(host.Start(L"bundle", kHeaderBytes));
        HWND dialog = WaitForDownloadDialog(host.ProcessId());
        ASSERT_NE(dialog, nullptr);
        for (int i : {0, 1, 3}) TickEntry(dialog, i);
        ASSERT_TRUE(PressButton(dialog, kDownloadButton));
        auto asked = [&server](const std::string& file) {
            std::vector<std::string> requests = server.Requests();
            return std::find(requests.begin(), requests.end(), file) != requests.end();
        };
        ASSERT_TRUE(WaitUntil(15000, [&] { return asked("b.bda"); }));

        const DWORD stopped = ::GetTickCount();
        way.stop(dialog);
        std::optional<MessageBoxInfo> box = WaitForMessageBox(host.ProcessId(), kSilenceBoundMs);
        const DWORD took = ::GetTickCount() - stopped;
        ASSERT_TRUE(box.has_value());
        std::cout << way.name << ": the run named what it did not fetch after " << took << " ms\n";
        EXPECT_LT(took, kStopLimitMs);
        EXPECT_EQ(box->text, FailureLine("b.bhd") + L"\n" + FailureLine("d.bhd"));
        PressButton(box->window, IDOK);
        HostReport report;
        ASSERT_TRUE(host.Finish(report));
        EXPECT_FALSE(report.result) << "a run that did not finish";
        EXPECT_EQ(report.paths, std::vector<std::wstring>{DataPathIn(host, "a.bhd")});
        EXPECT_FALSE(FileExists(DataPathIn(host, "b.bhd")));
        EXPECT_FALSE(asked("d.bda"));
    }
}

// Without anybody pressing anything, a book whose server went silent is
// given up after the bound and the run goes on with the next book.
TEST_F(DownloadRun, ASilentServerFailsItsBookAfterTheBound)
{
    Offer({"a.bhd", "b.bhd", "c.bhd"}, {"a.bhd", "b.bhd", "c.bhd"});
    m_server.Reply(L"b.bda", "send=1000\nstall=forever\n");
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
    const DWORD started = ::GetTickCount();
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report, kSilenceBoundMs + kBoundMarginMs));
    std::cout << "the run with a silent server ended after " << ::GetTickCount() - started << " ms\n";
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, FailureLine("b.bhd"));
    EXPECT_TRUE(report.result);
    EXPECT_EQ(report.paths, (std::vector<std::wstring>{DataPath("a.bhd"), DataPath("c.bhd")}));
    EXPECT_EQ(ReadFileBytes(DataPath("c.bhd")), DataOf("c"));
    EXPECT_FALSE(FileExists(DataPath("b.bhd")));
}

// Each book's data file is its own, whatever the letter case of the names.
TEST_F(DownloadRun, BooksWhoseNamesDifferOnlyInLetterCaseKeepTheirOwnData)
{
    Offer({"A.bhd", "a.bhd"}, {});
    for (const char* base : {"A", "a"}) {
        const std::wstring own = Wide(base) + (base[0] == 'A' ? L"-upper" : L"-lower");
        m_server.Put(own + L".bda", DataOf(base));
        m_server.Put(own + L".bhd", HeaderOf(base));
        m_server.Alias(Wide(base) + L".bda", own + L".bda");
        m_server.Alias(Wide(base) + L".bhd", own + L".bhd");
    }
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    // The list sorts without regard to case: either may come first.
    const std::vector<std::wstring> entries = BookEntries(dialog);
    ASSERT_EQ(entries.size(), 2u);
    MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_TRUE(answerer.Seen().empty()) << "no book failed";
    EXPECT_TRUE(report.result);
    ASSERT_EQ(report.count, 2);
    EXPECT_NE(::CompareStringOrdinal(report.paths[0].c_str(), -1, report.paths[1].c_str(), -1, TRUE), CSTR_EQUAL);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string base(1, static_cast<char>(entries[i][0]));
        EXPECT_EQ(ReadFileBytes(report.paths[i]), DataOf(base)) << base;
        EXPECT_EQ(report.headers[i], Hex(HeaderOf(base).substr(0, kHeaderBytes))) << base;
    }
}

// A book listed twice: the second transfer breaks off and leaves the data
// file of the first, already recorded, as it was.
TEST_F(DownloadRun, ATransferThatBreaksOffLeavesARecordedBookOfTheSameNameAlone)
{
    Offer({"a.bhd", "a.bhd"}, {"a.bhd"});
    m_server.Reply(L"a.bda", "from=2\nsend=100\n");
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_EQ(BookEntries(dialog).size(), 2u);
    HostReport report;
    ASSERT_NO_FATAL_FAILURE(DownloadWithOneFailure(dialog, "a.bhd", report));
    ASSERT_EQ(report.count, 1);
    EXPECT_EQ(ReadFileBytes(report.paths[0]), DataOf("a"));
    EXPECT_EQ(BookFilesLeft(m_host).size(), 1u) << "no partial file stays";
}

// A server's word is not enough to fill the disk: gigabytes announced, a few
// bytes sent, and nothing stays.
TEST_F(DownloadRun, GigabytesAnnouncedAndAFewBytesSentLeaveNoFile)
{
    Offer({"a.bhd"}, {"a.bhd"});
    m_server.Reply(L"a.bda", "length=3000000000\nsend=7\n");
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    HostReport report;
    ASSERT_NO_FATAL_FAILURE(DownloadWithOneFailure(dialog, "a.bhd", report));
    EXPECT_EQ(report.count, 0);
    EXPECT_TRUE(BookFilesLeft(m_host).empty());
}
