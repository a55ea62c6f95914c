// Download runs through the real dialogs: the host shows them, the test
// ticks books, presses "Download", watches the progress window and answers
// the failure message.
#include <gtest/gtest.h>

#include "BookServer.h"
#include "HostRun.h"
#include "MessageBoxes.h"

namespace {
const wchar_t kListFile[] = L"book file.xml";
constexpr int kHeaderBytes = 8;

// Repeats the plug-in's naming rule for the expected values: "book.part.bhd" gives "book.part",
// and a name without a dot gives an empty base.
std::string BaseOf(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// Eight header bytes that name the book, so a mix-up shows.
std::string HeaderOf(const std::string& base) { return (base + "########").substr(0, kHeaderBytes); }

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

    std::wstring TempPath(const std::string& file) const { return m_host.Folder() + L"temp\\" + Wide(file); }

    BookServer m_server;
    HostRun m_host;
};
}  // namespace

// The host reaches the plug-in through the framework library and its configuration.
TEST_F(DownloadRun, OneFailedBookOfThreeLeavesTheOthersInListOrder)
{
    Offer({"c.bhd", "a.bhd", "b.bhd"}, {"a.bhd", "c.bhd"});
    // This has to come before Start, because the host loads Plugin.dll and PluginConfig.xml from
    // its own folder as soon as it runs.
    m_host.InstallFramework();
    ASSERT_TRUE(m_host.Start(L"framework", kHeaderBytes));
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(BookEntries(dialog), (std::vector<std::wstring>{L"a.bhd", L"b.bhd", L"c.bhd"}));
    ClickCheckBox(dialog, 0);
    TickEntry(dialog, 1);
    TickEntry(dialog, 2);

    MessageBoxAnswerer answerer(IDOK, m_host.ProcessId());
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    // The text is compared as a whole: a single failure gives one line, without a newline or dots.
    EXPECT_EQ(answerer.Seen()[0].text, FailureLine("b.bhd"));
    EXPECT_TRUE(report.result);
    ASSERT_EQ(report.count, 2);
    // The failed book leaves no gap. b.bhd stood between the two, yet the results have indexes 0
    // and 1, in the order of the dialog rather than that of the XML.
    EXPECT_EQ(report.paths, (std::vector<std::wstring>{TempPath("a.bda"), TempPath("c.bda")}));
    // Headers must stay paired with the paths of the same index. For "a" the header is "a#######",
    // reported as 6123232323232323.
    EXPECT_EQ(report.headers, (std::vector<std::string>{Hex(HeaderOf("a")), Hex(HeaderOf("c"))}));
    EXPECT_EQ(ReadFileBytes(TempPath("a.bda")), DataOf("a"));
    EXPECT_EQ(ReadFileBytes(TempPath("c.bda")), DataOf("c"));
    // A data file the server does not have must leave nothing in the temp folder.
    EXPECT_FALSE(FileExists(TempPath("b.bda")));
    // The host tries index -1 and the index equal to the count, here 2, on both getters; all four
    // calls must throw.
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
    EXPECT_EQ(report.paths, std::vector<std::wstring>{TempPath("b.bda")});
    // The log fixes the order as well: the list, then the data file, then the header. Nothing of
    // a.bhd, never ticked, or c.bhd, ticked twice, is asked for.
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
    // The position is about 100 * (i + 1) / n with the fraction cut off: the second of three gives
    // 66.6 and so 66. The sixth of six is expected at 99, although 600 / 6 is exactly 100; steps
    // of 16.66... summed in floating point can end just below 100. The values are therefore
    // written out and not computed.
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
            // Every data file is held before the host starts. The run then stops at each book,
            // which gives the test time to read the progress window.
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
            // The position already includes the book being fetched: the first of three shows 33
            // while its data file is still held.
            EXPECT_EQ(ProgressPosition(progress), c.positions[i]);
            // Tried only while the first data file is held, when the run is certain to be in
            // progress.
            if (i == 0) {
                // While a run is going, neither button nor closing does anything.
                PressButton(dialog, IDCANCEL);
                ::SendMessageW(dialog, WM_CLOSE, 0, 0);
                PressButton(dialog, kDownloadButton);
                EXPECT_TRUE(::IsWindowVisible(dialog));
            }
            // Released only after the checks; from here the run can move on to the next book and
            // change the text.
            server.Release(Wide(BaseOf(c.names[i])) + L".bda");
        }
        HostReport report;
        ASSERT_TRUE(host.Finish(report));
        EXPECT_TRUE(report.result);
        EXPECT_EQ(report.count, static_cast<int>(c.names.size()));
        // One request for the list and two per book, so 7 for three books and 13 for six. A second
        // run started by the extra press of the button would add more.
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
        // Tells whether a.bda is still in the host's temp folder after the book has failed.
        bool dataFileStays;
    };
    // What stays on disk depends on how far the book got. A bad status or a missing length is
    // refused before a data file exists. With 3009 of 9000 announced bytes the file has already
    // been created and remains. The header is fetched after the data, so its failures leave the
    // finished data file behind.
    const Case cases[] = {
        {"data 500 with an error page", L"a.bda", "status=500\n", "<html>error</html>", false},
        {"data 403", L"a.bda", "status=403\n", "<html>forbidden</html>", false},
        {"data without length", L"a.bda", "length=none\n", DataOf("a"), false},
        {"data shorter than announced", L"a.bda", "length=9000\n", DataOf("a"), true},
        {"header 404", L"a.bhd", "status=404\n", "", true},
        {"header longer than its buffer", L"a.bhd", nullptr, std::string(700, 'h'), true},
        {"header shorter than announced", L"a.bhd", "length=100\n", HeaderOf("a"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookServer server;
        HostRun host;
        server.Put(kListFile, BookListXml({"a.bhd"}));
        server.Put(L"a.bda", DataOf("a"));
        server.Put(L"a.bhd", HeaderOf("a"));
        // This must follow the two good files, because it replaces one of them; the other stays
        // good, so just one answer is at fault.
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
        ASSERT_TRUE(host.Finish(report));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, FailureLine("a.bhd"));
        EXPECT_TRUE(report.result);
        // A book counts only when both of its files arrived, even if its data file is complete on
        // disk.
        EXPECT_EQ(report.count, 0);
        EXPECT_EQ(FileExists(host.Folder() + L"temp\\a.bda"), c.dataFileStays);
    }
}

TEST_F(DownloadRun, NameWithoutDotUsesAnEmptyBaseName)
{
    Offer({"plain"}, {});
    // Without a dot the base is empty, so the files asked for are just the extensions. The
    // expected header is eight # characters.
    m_server.Put(L".bda", DataOf(""));
    m_server.Put(L".bhd", HeaderOf(""));
    ASSERT_NE(StartAndTickAll(), nullptr);
    HWND dialog = WaitForDownloadDialog(m_host.ProcessId());
    ASSERT_TRUE(PressButton(dialog, kDownloadButton));
    HostReport report;
    ASSERT_TRUE(m_host.Finish(report));
    EXPECT_EQ(report.paths, std::vector<std::wstring>{TempPath(".bda")});
    EXPECT_EQ(report.headers, std::vector<std::string>{Hex(HeaderOf(""))});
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
