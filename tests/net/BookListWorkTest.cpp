// The book list fetch against the run's real HTTPS servers: the statuses and
// events the window receives, and the server list afterwards.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "Utf8.h"
#include "TestServers.h"
#include "tests/engine/RecordingWindow.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/WorkKind.h"
#include "tool/engine/WorkMessages.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/download/C_DownLoadVIAListFileWork.h"

namespace {

using Books = std::vector<std::vector<std::wstring>>;

// Each line probes one rule of the list. The first has three tokens, so only its leading
// semicolon, found once the byte order mark is off, keeps it from passing as a book. The semicolon
// inside "b;c.bhd.zip" starts no comment, and the tab in "Book\tTwo" separates nothing. Four
// tokens, two tokens and a blank line give no book. The last line has extra spaces and no line end
// but still counts. CR LF, LF and a lone CR are mixed on purpose.
const char kList[] =
    "\xEF\xBB\xBF"
    "; offered books\r\n"
    "; a.bhd 1 comment/with/three\r\n"
    "a.bhd 1024 \xE8\xAF\xAD\xE6\x96\x87/\xE4\xB8\x80\xE5\xB9\xB4\xE7\xBA\xA7/Lesson1\r\n"
    "b;c.bhd.zip 2048 Maths/Book\tTwo\n"
    "too many tokens here\r"
    "two tokens\n"
    "\n"
    "   c.bhd    7    Last/Title   ";

// The lines of kList that survive, in the order of the list. The first path is the UTF-8 text
// decoded to UTF-16.
const Books kListBooks = {
    {L"a.bhd", L"1024", L"\x8bed\x6587/\x4e00\x5e74\x7ea7/Lesson1"},
    {L"b;c.bhd.zip", L"2048", L"Maths/Book\tTwo"},
    {L"c.bhd", L"7", L"Last/Title"},
};
// Not empty and unlike kListBooks, so that a list that was kept, replaced or emptied can be told
// apart afterwards.
const Books kEarlierBooks = {{L"earlier.bhd", L"1", L"Earlier/Book"}};

// A context as StartEngine leaves it, with a tool folder of its own.
class BookListFetch : public testing::Test {
protected:
    // The window only takes the address of the context here; the context is already built, since
    // it is declared before the window.
    BookListFetch() : window(&context) {
        context.SetWindow(window.Handle());
        context.Certificate().Initialise(&context, tool.Path());
        context.Store().downloaderConfig.AddKey(kSectionServer, kKeyServerUrl);
        context.Store().toolConfig.AddKey(kSectionProxy, kKeyProxyUser);
        context.Store().toolConfig.AddKey(kSectionProxy, kKeyProxyPassword);
        // Every test starts with a filled server list, so an empty one afterwards is the work of
        // the fetch.
        RestoreEarlierList();
    }

    // The list an earlier fetch left.
    void RestoreEarlierList() {
        // Clearing first lets a loop call this again without piling up copies of the earlier book.
        context.Store().serverList.Clear();
        for (const std::vector<std::wstring>& fields : kEarlierBooks) {
            C_FileData& book = context.Store().serverList.AddNew();
            book.SetServerName(fields[0]);
            book.SetSizeText(fields[1]);
            book.SetDisplayPath(fields[2]);
        }
    }

    // The last argument FALSE lets the copy replace a "ca.p12" that is already there. A failed
    // assertion leaves this helper only; the calling test goes on.
    void ShipCertificate(const std::wstring& pkiName) {
        ASSERT_TRUE(::CopyFileW(PkiFile(pkiName).c_str(), (tool / L"ca.p12").c_str(), FALSE));
    }

    // Runs the fetch and returns the statuses and event codes in order.
    void Fetch(const std::wstring& configuredUrl, std::vector<LPARAM>& statuses, std::vector<int>& events) {
        // The window keeps what it received from earlier calls, so both vectors get everything
        // since the window was made. A test that fetches more than once has to skip the older
        // entries itself.
        context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, configuredUrl);
        FetchBookList(context, L"VT-ABC.txt");
        // Messages may still be queued for the window when the call returns; pumping delivers them
        // before they are read.
        window.PumpFor(200);
        for (const ReceivedMessage& message : window.Received(WM_WORK_STATUS)) statuses.push_back(message.lParam);
        for (const ReceivedMessage& message : window.Received(WM_WORK_EVENT)) {
            events.push_back(message.eventCode);
            // Ends up as the text of the newest event, and keeps its old value when no event has
            // come.
            lastEventText = message.eventText;
        }
    }

    Books ServerList() const {
        Books books;
        // The cast lets a const method reach Store(); the list is only read through it.
        const C_FileDataMgr& list = const_cast<C_ToolContext&>(context).Store().serverList;
        for (size_t i = 0; i < list.Count(); ++i)
            books.push_back({list.At(i).ServerName(), list.At(i).SizeText(), list.At(i).DisplayPath()});
        return books;
    }

    // The local copy bears the name of the list, not the last segment of the configured URL.
    std::wstring LocalCopy() { return tool / L"temp\\VT-ABC.txt"; }

    // The order of the members matters: the window holds a pointer to the context, so it must be
    // built after it and destroyed before it.
    ScratchFolder tool;
    C_ToolContext context;
    RecordingWindow window;
    std::wstring lastEventText;
};

// A fetch that fails is expected to send both statuses too; only the events tell it from a good
// one.
const std::vector<LPARAM> kBothStatuses = {kStatusBookListStarted, kStatusBookListDone};

TEST(BookListUrl, ReplacesTheLastSegmentByTheListName) {
    struct Case {
        const wchar_t* configured;
        const wchar_t* name;
        const wchar_t* fetched;
    } cases[] = {
        {L"https://server/list/index.txt", L"VT-ABC.txt", L"https://server/list/VT-ABC.txt"},
        {L"https://server:8443/list/", L"VT-ABC.txt", L"https://server:8443/list/VT-ABC.txt"},
        {L"https://server:8443", L"VT-ABC.txt", L"https://server:8443"},
        {L"server", L"VT-ABC.txt", L"server"},
        {L"https://server/list/index.txt", L"", L"https://server/list/index.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fetched, BookListUrl(c.configured, c.name));
}

TEST_F(BookListFetch, FillsTheServerListFromTheModelsList) {
    ShipCertificate(L"client.p12");
    ServedFolder served;
    // The list is written under the name asked for, while the configured URL ends in "index.txt",
    // so the fetch depends on the last segment being replaced.
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"VT-ABC.txt", kList));
    std::vector<LPARAM> statuses;
    std::vector<int> events;
    Fetch(served.Url(L"index.txt"), statuses, events);
    EXPECT_EQ(kBothStatuses, statuses);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(kListBooks, ServerList());
    // The copy on disk is compared byte for byte, byte order mark and comment lines included.
    EXPECT_EQ(kList, ReadFileBytes(LocalCopy()));
}

TEST_F(BookListFetch, ListWithoutByteOrderMarkEmptiesTheServerList) {
    ShipCertificate(L"client.p12");
    ServedFolder served;
    // Adding 3 skips the three bytes of the mark and leaves the rest of the list as it was. The
    // reader refuses such a file, yet no event is raised: the earlier books just disappear.
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"VT-ABC.txt", kList + 3));
    std::vector<LPARAM> statuses;
    std::vector<int> events;
    Fetch(served.Url(L"index.txt"), statuses, events);
    EXPECT_EQ(kBothStatuses, statuses);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ServerList().empty());
}

// The earlier list stays as long as no content was accepted. An error page sent with status 200
// does get stored, and since it holds no book list, the server list ends up empty. The case after
// it expects no local copy although the loop deletes none, so the fetch itself must not leave the
// old one behind.
TEST_F(BookListFetch, FailuresRaiseTheirEventsAndKeepOrEmptyTheList) {
    struct Case {
        const char* what;
        const wchar_t* certificate;  // null: no "ca.p12" shipped
        std::wstring configuredUrl;
        std::vector<int> events;
        Books listAfter;
        bool localCopyKept;
        // nginx refuses an unknown certificate once the handshake is done; a
        // busy machine may see that as a cut send (event 23) before the answer.
        bool sendMayBeCut = false;
    } cases[] = {
        {"404 page", L"client.p12", ServedUrl(L"/no-such-folder/index.txt"),
         {kEventBookListFetchFailed, kEventBookListFetchFailed}, kEarlierBooks, false},
        {"error page with status 200", L"client.p12", ScriptedUrl(L"/html200/index.txt"),
         {kEventBookListFetchFailed}, {}, true},
        {"server unreachable", L"client.p12", L"https://localhost:1/list/index.txt",
         {kEventRequestFailed, kEventBookListFetchFailed}, kEarlierBooks, false},
        {"no client certificate", nullptr, ServedUrl(L"/list/index.txt"), {kEventBookListFetchFailed},
         kEarlierBooks, false},
        {"client certificate rejected", L"stranger.p12", ServedUrl(L"/list/index.txt"),
         {kEventBookListFetchFailed}, kEarlierBooks, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // List and certificate are put back for each case; without the delete, the case with no
        // certificate would find the one from the case before.
        RestoreEarlierList();
        ::DeleteFileW((tool / L"ca.p12").c_str());
        if (c.certificate) ShipCertificate(c.certificate);
        // Counts taken before the fetch mark where its own messages begin. If the first case
        // raised two events, those of the second start at index 2.
        const size_t eventsBefore = window.Received(WM_WORK_EVENT).size();
        const size_t statusesBefore = window.Received(WM_WORK_STATUS).size();
        std::vector<LPARAM> statuses;
        std::vector<int> events;
        Fetch(c.configuredUrl, statuses, events);
        EXPECT_EQ(kBothStatuses, std::vector<LPARAM>(statuses.begin() + statusesBefore, statuses.end()));
        std::vector<int> raised(events.begin() + eventsBefore, events.end());
        // Drops one leading event only when there are more than expected: {kEventRequestFailed,
        // kEventBookListFetchFailed} becomes {kEventBookListFetchFailed}. The size test also keeps
        // front() from being called on an empty vector.
        if (c.sendMayBeCut && raised.size() > c.events.size() && raised.front() == kEventRequestFailed)
            raised.erase(raised.begin());
        EXPECT_EQ(c.events, raised);
        // The event names the URL that was really requested, with the list name in place, not the
        // configured one.
        EXPECT_EQ(BookListUrl(c.configuredUrl, L"VT-ABC.txt"), lastEventText);
        EXPECT_EQ(c.listAfter, ServerList());
        EXPECT_EQ(c.localCopyKept, FileExists(LocalCopy()));
    }
}

// Each failure line of the log pane is followed by its reason.
TEST_F(BookListFetch, FailuresSayWhy) {
    // Both events of a fetch that cannot connect carry the same reason, so this text is expected
    // twice; the same holds for the 404 reason below.
    const std::wstring cannotConnect = L"原因：WinHTTP 错误 12029 ERROR_WINHTTP_CANNOT_CONNECT（无法连接到服务器）";
    const std::wstring notFound = L"原因：服务器回答 HTTP 404 Not Found";
    struct Case {
        const char* what;
        bool shipCertificate;
        std::wstring configuredUrl;
        std::vector<std::wstring> details;
    } cases[] = {
        {"404 page", true, ServedUrl(L"/no-such-folder/index.txt"), {notFound, notFound}},
        {"error page with status 200", true, ScriptedUrl(L"/html200/index.txt"),
         {L"原因：服务器送来的是错误页面（HTTP 200 OK）"}},
        {"server unreachable", true, L"https://localhost:1/list/index.txt", {cannotConnect, cannotConnect}},
        {"no client certificate", false, ServedUrl(L"/list/index.txt"),
         {L"原因：客户端证书文件 " + context.Certificate().CertificateFile() + L" 不存在"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileW((tool / L"ca.p12").c_str());
        if (c.shipCertificate) ShipCertificate(L"client.p12");
        const size_t before = window.Received(WM_WORK_EVENT).size();
        context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, c.configuredUrl);
        // Calls the fetch directly because Fetch collects codes and texts but not the details.
        FetchBookList(context, L"VT-ABC.txt");
        // Waits for as many new events as the case expects, and stops the test if they do not come
        // within 10 seconds.
        ASSERT_TRUE(window.WaitFor(WM_WORK_EVENT, before + c.details.size(), 10000));
        std::vector<std::wstring> details;
        const std::vector<ReceivedMessage> events = window.Received(WM_WORK_EVENT);
        // Takes everything after the old events, so a surplus event that has arrived makes the
        // comparison fail too.
        for (size_t i = before; i < events.size(); ++i) details.push_back(events[i].eventDetail);
        EXPECT_EQ(c.details, details);
    }
}

// An address that names no list, or a list that cannot be stored, still
// ends the work with its closing status (the window rebuilds its tree) and
// one failure that says why; the earlier list stays.
TEST_F(BookListFetch, UnusableUrlOrUnstorableListEndsWithItsStatusAndAReason) {
    ShipCertificate(L"client.p12");
    ServedFolder served;
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"VT-ABC.txt", kList));
    struct Case {
        const char* what;
        std::wstring url;
        std::wstring listName;
        std::wstring reasonPart;
    } cases[] = {
        {"not an address", L"not a url", L"", L"无法解析"},
        {"a path that leaves the temporary folder", L"https://localhost/list/..\\..\\evil", L"", L"无法解析"},
        {"a local file that cannot be created", served.Url(L"index.txt"), L"VT-ABC.txt", L"VT-ABC.txt（Windows 错误"},
    };
    // A folder in the place of the list's local file.
    ::CreateDirectoryW((tool / L"temp").c_str(), nullptr);
    ASSERT_TRUE(::CreateDirectoryW(LocalCopy().c_str(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t statusesBefore = window.Received(WM_WORK_STATUS).size();
        const size_t eventsBefore = window.Received(WM_WORK_EVENT).size();
        context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, c.url);
        FetchBookList(context, c.listName);
        ASSERT_TRUE(window.WaitFor(WM_WORK_EVENT, eventsBefore + 1, 10000));
        ASSERT_TRUE(window.WaitFor(WM_WORK_STATUS, statusesBefore + 2, 10000));
        window.PumpFor(100);
        const std::vector<ReceivedMessage> statuses = window.Received(WM_WORK_STATUS);
        ASSERT_EQ(statusesBefore + 2, statuses.size());
        EXPECT_EQ(kStatusBookListStarted, statuses[statusesBefore].lParam);
        EXPECT_EQ(kStatusBookListDone, statuses[statusesBefore + 1].lParam);
        const std::vector<ReceivedMessage> events = window.Received(WM_WORK_EVENT);
        ASSERT_EQ(eventsBefore + 1, events.size());
        EXPECT_EQ(kEventBookListFetchFailed, events.back().eventCode);
        EXPECT_EQ(0u, events.back().eventDetail.find(L"原因：")) << Utf8(events.back().eventDetail);
        EXPECT_NE(std::wstring::npos, events.back().eventDetail.find(c.reasonPart)) << Utf8(events.back().eventDetail);
        EXPECT_EQ(kEarlierBooks, ServerList());
    }
    EXPECT_FALSE(FileExists(tool / L"evil"));
}

// A user who emptied the tool's folder to free space: the temporary folder
// is made again for the next list, at any time while the tool runs.
TEST_F(BookListFetch, MissingTemporaryFolderIsMadeAgain) {
    ShipCertificate(L"client.p12");
    ServedFolder served;
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"VT-ABC.txt", kList));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DeleteTree(tool / L"temp");
        ASSERT_FALSE(FileExists(tool / L"temp"));
        RestoreEarlierList();
        const size_t statusesBefore = window.Received(WM_WORK_STATUS).size();
        std::vector<LPARAM> statuses;
        std::vector<int> events;
        Fetch(served.Url(L"index.txt"), statuses, events);
        EXPECT_EQ(kBothStatuses, std::vector<LPARAM>(statuses.begin() + statusesBefore, statuses.end()));
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(kListBooks, ServerList());
        EXPECT_EQ(kList, ReadFileBytes(LocalCopy()));
    }
}

TEST(CheckNetWork, SetsTheNetworkFlagBetweenItsStatuses) {
    C_ToolContext context;
    RecordingWindow window(&context);
    context.SetWindow(window.Handle());
    // Neither the initial 0 nor the expected 1, so the final check shows that the work has written
    // the flag.
    context.Certificate().networkAlive.store(-1);
    // The factory is one instance for the whole process, so it has to be pointed at this test's
    // context before it creates the work.
    C_WorkFactory::Instance().SetContext(&context);
    C_WorkFactory::Instance().Create(kCheckNetWork)->Execute();
    // Both statuses must be there before the vector is indexed; the assertion ends the test
    // otherwise.
    ASSERT_TRUE(window.WaitFor(WM_WORK_STATUS, 2, 5000));
    const std::vector<ReceivedMessage> statuses = window.Received(WM_WORK_STATUS);
    EXPECT_EQ(kStatusCheckNetStarted, statuses[0].lParam);
    EXPECT_EQ(kStatusNetworkChecked, statuses[1].lParam);
    // Wine's network awareness service reports the loopback machine as connected.
    EXPECT_EQ(1, context.Certificate().networkAlive.load());
}

}  // namespace
