// The book file download on the main work thread against the run's real
// HTTPS servers, with real zip archives and a simulated pen on a
// folder-backed removable drive: what the window receives, what lands in the
// temporary folder and what lands on the pen.
#include <windows.h>
#include <psapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "LogWatch.h"
#include "Utf8.h"
#include "PenDownload.h"
#include "shared/win/SafeLocalName.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/download/C_DownLoadFileWork.h"
#include "tool/net/http/C_WinHttpClient.h"
#include "tool/net/config/ConfigNames.h"

namespace {

using Statuses = std::vector<int>;

std::wstring BookArchives() { return TestProgramDirectory() + L"book-fixtures\\"; }

// Every file or folder in folder whose name contains `part`, in its
// sub-folders too when deep.
std::vector<std::wstring> FilesNamed(const std::wstring& folder, const std::wstring& part, bool deep = true) {
    std::vector<std::wstring> found;
    for (const FolderEntry& entry : EntriesBelow(folder, deep))
        if (entry.name.find(part) != std::wstring::npos) found.push_back(folder + entry.path);
    return found;
}

bool NeverFalls(const std::vector<float>& values) { return std::is_sorted(values.begin(), values.end()); }

std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// One answer of nginx in its access log: the status and the bytes of body sent.
struct Answer {
    int status;
    unsigned long long bytes;
    bool operator==(const Answer& other) const { return status == other.status && bytes == other.bytes; }
};

void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.status << " with " << answer.bytes << " bytes"; }

// nginx's answers to GET requests for urlPath since the watch began.
std::vector<Answer> AnswersFor(const LogWatch& log, const std::wstring& urlPath) {
    std::vector<Answer> answers;
    const std::string request = "\"GET " + Narrow(urlPath) + " HTTP/1.1\" ";
    const std::string text = log.NewText();
    for (size_t at = text.find(request); at != std::string::npos; at = text.find(request, at + 1)) {
        Answer answer{0, 0};
        std::sscanf(text.c_str() + at + request.size(), "%d %llu", &answer.status, &answer.bytes);
        answers.push_back(answer);
    }
    return answers;
}

class BookDownloadWork : public PenDownload {
protected:
    void ServeArchive(const std::wstring& fixture, const std::wstring& name) { ServeFile(BookArchives() + fixture, name); }
};

TEST_F(BookDownloadWork, PlainBooksLandOnThePenAsHeaderThenData) {
    const std::string header = BookPartContent("header", "Lesson1", 700);
    const std::string data = BookPartContent("data", "Lesson1", 20000);
    Serve(L"lesson1.bhd", header);
    Serve(L"lesson1.bda", data);
    Serve(L"unit.bhd", BookPartContent("header", "Unit", 608));
    Serve(L"unit.bda", BookPartContent("data", "Unit", 3000));
    Select(Served(L"lesson1"), L"20700", L"语文/一年级/Lesson1");
    // A title keeps what comes before its last "."; a size that is no number
    // leaves the progress alone until the book is written.
    Select(Served(L"unit"), L"unknown", L"数学/Unit.v2");

    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Lesson1")));
    EXPECT_EQ(PenBook(BookPartContent("header", "Unit", 608), BookPartContent("data", "Unit", 3000)), ReadFileBytes(OnPen(L"Unit")));

    const std::vector<float> progress = window.ProgressOf(0);
    EXPECT_TRUE(NeverFalls(progress));
    EXPECT_EQ(100.0f, progress.back());
    EXPECT_GT(std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 90; }), 1);
    for (float p : window.ProgressOf(1)) EXPECT_TRUE(p == 0 || p == 100) << p;
    EXPECT_EQ(100.0f, Selected(1).Progress());

    // Only the data is kept; the header lived in memory.
    const std::wstring dataFile = Selected(0).DataFile();
    EXPECT_EQ(0u, dataFile.find(context.Certificate().TempFolder() + L"/")) << Utf8(dataFile);
    EXPECT_EQ(L"/Lesson1.bda", dataFile.substr(dataFile.rfind(L'/')));
    EXPECT_EQ(data, ReadFileBytes(Temp(L"Lesson1.bda")));
    EXPECT_FALSE(FileExists(Temp(L"Lesson1.bhd")));
    EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(tool.Path(), L".tmp"));
}

// A catalogue names "第一册" under many subjects: each book of that title
// keeps its own local files, and the pen gets the book it was asked for,
// header and data alike, also when the other one's data is still kept.
TEST_F(BookDownloadWork, BooksOfOneTitleNeverShareTheirFiles) {
    const std::string chineseHeader = BookPartContent("header", "yuwen", 700);
    const std::string chineseData = BookPartContent("data", "yuwen", 30000);
    const std::string mathsHeader = BookPartContent("header", "shuxue", 700);
    const std::string mathsData = BookPartContent("data", "shuxue", 12000);
    Serve(L"yuwen-1.bhd", chineseHeader);
    Serve(L"yuwen-1.bda", chineseData);
    Serve(L"shuxue-1.bhd", mathsHeader);
    Serve(L"shuxue-1.bda", mathsData);

    Select(Served(L"yuwen-1"), L"30700", L"小学/语文/一年级/第一册");
    Download();
    ASSERT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(chineseHeader, chineseData), ReadFileBytes(OnPen(L"第一册")));

    context.Store().selectionList.Clear();
    Select(Served(L"shuxue-1"), L"12700", L"小学/数学/一年级/第一册");
    Download();
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(mathsHeader, mathsData), ReadFileBytes(OnPen(L"第一册")));

    // Both data files are kept, each for its own book.
    context.Store().selectionList.Clear();
    Select(Served(L"yuwen-1"), L"30700", L"小学/语文/一年级/第一册");
    Download();
    EXPECT_EQ(PenBook(chineseHeader, chineseData), ReadFileBytes(OnPen(L"第一册")));
}

TEST_F(BookDownloadWork, ZippedBookWritesEveryPairAndDropsTheLoneHeader) {
    ServeArchive(L"three.bhd.zip", L"three.bhd.zip");
    ServeArchive(L"three.bda.zip", L"three.bda.zip");
    Select(Served(L"three.zip"), L"30000", L"英语/Three");

    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    const struct {
        const char* header;
        const char* data;
        size_t size;
    } books[] = {{"A", "a", 5000}, {"B", "B", 6000}, {"C", "C", 7000}};
    for (const auto& book : books) {
        const std::wstring title(book.data, book.data + 1);
        EXPECT_EQ(PenBook(BookPartContent("header", book.header, 700), BookPartContent("data", book.data, book.size)),
                  ReadFileBytes(OnPen(title)));
    }
    EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(pen / L"VYR\\", L"D"));

    // One record per book, appended behind the archive's own.
    ASSERT_EQ(4u, context.Store().selectionList.Count());
    std::vector<std::wstring> appended;
    for (size_t i = 1; i < 4; ++i) {
        appended.push_back(Selected(i).DisplayPath());
        EXPECT_TRUE(Selected(i).HeaderDone() && Selected(i).DataDone());
        EXPECT_TRUE(Selected(i).ServerName().empty());
    }
    std::sort(appended.begin(), appended.end());
    EXPECT_EQ((std::vector<std::wstring>{L"B", L"C", L"a"}), appended);
    EXPECT_EQ(100.0f, Selected(0).Progress());

    // The data archive and its unpacked files stay; headers are gone.
    EXPECT_TRUE(FileExists(Temp(L"Three.bda.zip")));
    EXPECT_TRUE(FileExists(Temp(L"Three.bda\\a.bda")));
    EXPECT_FALSE(FileExists(Temp(L"Three.bhd.zip")));
    EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(Temp(L"Three.bhd\\"), L".bhd"));
}

TEST_F(BookDownloadWork, ArchiveThatCannotBeUnpackedFailsTheBook) {
    Serve(L"broken.bhd.zip", "PK\x03\x04 this is no archive");
    ServeArchive(L"three.bda.zip", L"broken.bda.zip");
    Select(Served(L"broken.zip"), L"30000", L"英语/Broken");

    Download();
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"英语/Broken"}}), window.Events());
    EXPECT_EQ(std::vector<std::wstring>{L"原因：解压文件 'Broken.bhd.zip' 失败：压缩包已损坏或为空"}, window.EventDetails());
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_LT(Selected(0).Progress(), 100.0f);
    EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(pen.Path(), L".via"));
}

// A zipped book as each common zip tool makes it, Chinese entry names and
// all: the whole download, and the pen's file checked by name and byte.
class ZippedBookFromZipTool : public PenDownload, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(ZippedBookFromZipTool, KeepsItsChineseNameOnThePen) {
    const std::wstring tool = GetParam();
    ServeFile(ToolArchive(tool + L".bhd.zip"), tool + L".bhd.zip");
    ServeFile(ToolArchive(tool + L".bda.zip"), tool + L".bda.zip");
    const std::string header = ToolArchiveContent(L"header.bin");
    const std::string data = ToolArchiveContent(L"data.bin");
    Select(Served(tool + L".zip"), std::to_wstring(header.size() + data.size()), L"语文/" + tool);

    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    const std::wstring lesson = L"第一课";
    EXPECT_EQ(std::vector<std::wstring>{L"VYR\\" + lesson + L".via"}, FilesBelow(pen.Path()));
    const std::string written = ReadFileBytes(OnPen(lesson));
    EXPECT_EQ(608 + data.size(), written.size());
    EXPECT_TRUE(PenBook(header, data) == written) << "the book's bytes differ";
    ASSERT_EQ(2u, context.Store().selectionList.Count());
    EXPECT_EQ(lesson, Selected(1).DisplayPath());
}

INSTANTIATE_TEST_SUITE_P(Tools, ZippedBookFromZipTool,
                         testing::Values(L"infozip", L"7z", L"bsdtar", L"python", L"zip64", L"unipath"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             const std::wstring name = info.param;
                             return std::string(name.begin(), name.end());
                         });

TEST_F(BookDownloadWork, SecondRunReusesDataAndFetchesHeadersAgain) {
    Serve(L"lesson1.bhd", BookPartContent("header", "first", 700));
    Serve(L"lesson1.bda", BookPartContent("data", "Lesson1", 9000));
    ServeArchive(L"three.bhd.zip", L"three.bhd.zip");
    ServeArchive(L"three.bda.zip", L"three.bda.zip");
    Select(Served(L"lesson1"), L"9700", L"语文/Lesson1");
    Select(Served(L"three.zip"), L"30000", L"英语/Three");
    Download();
    ASSERT_EQ(ReceivedEvents{}, window.Events());

    // The data is no longer served and the header changed: only a reused
    // data file and a fresh header can give these books.
    ASSERT_TRUE(::DeleteFileW((served.Path() + L"lesson1.bda").c_str()));
    ASSERT_TRUE(::DeleteFileW((served.Path() + L"three.bda.zip").c_str()));
    Serve(L"lesson1.bhd", BookPartContent("header", "second", 700));
    for (const wchar_t* title : {L"Lesson1", L"a", L"B", L"C"}) ASSERT_TRUE(::DeleteFileW(OnPen(title).c_str()));

    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(PenBook(BookPartContent("header", "second", 700), BookPartContent("data", "Lesson1", 9000)),
              ReadFileBytes(OnPen(L"Lesson1")));
    for (const wchar_t* title : {L"a", L"B", L"C"}) EXPECT_TRUE(FileExists(OnPen(title))) << title;
    EXPECT_EQ(100.0f, Selected(0).Progress());
    EXPECT_EQ(100.0f, Selected(1).Progress());
    // Books unpacked last time have no server name: the server refuses them.
    ReceivedEvents events = window.Events();
    std::sort(events.begin(), events.end());
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"B"}, {kEventBookIncomplete, L"C"}, {kEventBookIncomplete, L"a"}}),
              events);
}

TEST_F(BookDownloadWork, CancelDuringTheDataTransferKeepsTheTemporaryFile) {
    UseServer(ScriptedUrl(L"/"));
    Select(L"slow/300000/Slow", L"600000", L"语文/Slow");
    window.OnStatus([this](int status) {
        if (status == kStatusDownloadProgress && FileExists(Temp(L"Slow.bda.tmp")))
            context.Certificate().cancel.store(1);
    });
    Download();
    EXPECT_EQ((Statuses{kStatusDownloadStarted, kStatusDownloadCancelled, kStatusDownloadEnded}), window.Milestones());
    EXPECT_TRUE(FileExists(Temp(L"Slow.bda.tmp")));
    EXPECT_FALSE(FileExists(Temp(L"Slow.bda")));
    EXPECT_FALSE(FileExists(OnPen(L"Slow")));
    EXPECT_LT(Selected(0).Progress(), 90.0f);

    // The next run clears the flag and fetches the data again.
    window.OnStatus(nullptr);
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(std::string(608 + 300000, 'x'), ReadFileBytes(OnPen(L"Slow")));
    EXPECT_FALSE(FileExists(Temp(L"Slow.bda.tmp")));
}

TEST_F(BookDownloadWork, FailuresOfOneBookRaiseTheirEventsAndTheRunGoesOn) {
    struct Case {
        const char* what;
        std::wstring url;
        std::vector<std::vector<std::wstring>> books;  // server name, display path
        ReceivedEvents events;
        Statuses milestones;
        std::vector<std::wstring> written;
    };
    Serve(L"a.bhd", BookPartContent("header", "a", 700));
    Serve(L"a.bda", BookPartContent("data", "a", 100));
    Serve(L"c.bhd", BookPartContent("header", "c", 700));
    Serve(L"c.bda", BookPartContent("data", "c", 100));
    Serve(L"b.bhd", BookPartContent("header", "b", 700));
    const Case cases[] = {
        {"one book of three not on the server", ServedUrl(L"/"),
         {{Served(L"a"), L"x/A"}, {Served(L"b"), L"x/B"}, {Served(L"c"), L"x/C"}},
         {{kEventBookIncomplete, L"x/B"}}, kCompleteRun, {L"A", L"C"}},
        {"server error", ScriptedUrl(L"/"), {{L"status/500/e", L"x/E"}}, {{kEventBookIncomplete, L"x/E"}},
         kCompleteRun, {}},
        {"request not sent", L"https://localhost:1/", {{L"books/u", L"x/U"}},
         {{kEventRequestFailed, L"books/u"}, {kEventBookIncomplete, L"x/U"}}, kCompleteRun, {}},
        {"empty selection", ServedUrl(L"/"), {}, {}, kCompleteRun, {}},
        {"server address that cannot be split", L"no address", {{Served(L"a"), L"x/A"}},
         {{kEventBookIncomplete, L"x/A"}}, {kStatusDownloadStarted, kStatusDownloadEnded}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.Store().selectionList.Clear();
        DeleteTree(pen / L"VYR");
        DeleteTree(Temp(L""));
        UseServer(c.url);
        for (const std::vector<std::wstring>& book : c.books) Select(book[0], L"800", book[1]);
        Download();
        EXPECT_EQ(c.events, window.Events());
        EXPECT_EQ(c.milestones, window.Milestones());
        for (const std::wstring& title : c.written) EXPECT_TRUE(FileExists(OnPen(title))) << title;
        EXPECT_EQ(c.written.size(), FilesNamed(pen.Path(), L".via").size());
    }
}

// After each failure line the log pane says why, in the window's language:
// the server's status, the proxy's refusal, the platform's error, or the
// client certificate that could not be loaded (never its password).
TEST_F(BookDownloadWork, FailedBooksSayWhy) {
    const std::wstring cannotConnect = L"原因：WinHTTP 错误 12029 ERROR_WINHTTP_CANNOT_CONNECT（无法连接到服务器）";
    struct Case {
        const char* what;
        std::wstring url;
        std::wstring serverName;
        std::wstring certificate;  // the file put in place of ca.p12
        std::wstring certificatePassword;
        std::wstring proxyUser;
        ReceivedEvents events;
        std::vector<std::wstring> details;  // empty: checked by the case's own test below
    };
    const std::wstring client = PkiFile(L"client.p12");
    const std::wstring password = ClientCertificatePassword();
    const std::wstring certificateFailure =
        L"原因：无法导入客户端证书文件 " + context.Certificate().CertificateFile() +
        L"：[Certificate] Password 不是它的密码，或文件已损坏";
    const Case cases[] = {
        {"a book the server does not have", ServedUrl(L"/"), Served(L"missing"), client, password, L"",
         {{kEventBookIncomplete, L"x/Missing"}}, {L"原因：服务器回答 HTTP 404 Not Found"}},
        {"a server error", ScriptedUrl(L"/"), L"status/503/e", client, password, L"",
         {{kEventBookIncomplete, L"x/Missing"}}, {L"原因：服务器回答 HTTP 503 Service Unavailable"}},
        {"a proxy asking for credentials", ScriptedUrl(L"/"), L"status/407/p", client, password, L"",
         {{kEventBookIncomplete, L"x/Missing"}},
         {L"原因：代理服务器要求用户名和密码，请设置 [ProxyAuthorization] User 和 PSW（HTTP 407 Proxy Authentication "
          L"Required）"}},
        {"a proxy refusing the credentials", ScriptedUrl(L"/"), L"status/407/p", client, password, L"reader",
         {{kEventBookIncomplete, L"x/Missing"}},
         {L"原因：代理服务器拒绝了 [ProxyAuthorization] 中的用户名或密码（HTTP 407 Proxy Authentication Required）"}},
        {"an unreachable server", L"https://localhost:1/", L"books/u", client, password, L"",
         {{kEventRequestFailed, L"books/u"}, {kEventBookIncomplete, L"x/Missing"}}, {cannotConnect, cannotConnect}},
        {"a certificate password that does not fit", ServedUrl(L"/"), Served(L"missing"), client, L"not the password",
         L"", {{kEventBookIncomplete, L"x/Missing"}}, {certificateFailure}},
        {"a damaged certificate file", ServedUrl(L"/"), Served(L"missing"), served.Path() + L"damaged.p12", password,
         L"", {{kEventBookIncomplete, L"x/Missing"}}, {certificateFailure}},
    };
    Serve(L"damaged.p12", "not a PKCS#12 file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.Store().selectionList.Clear();
        DeleteTree(Temp(L""));
        ASSERT_TRUE(::CopyFileW(c.certificate.c_str(), context.Certificate().CertificateFile().c_str(), FALSE));
        context.Certificate().SetCertificatePassword(c.certificatePassword);
        context.Store().toolConfig.SetValue(kSectionProxy, kKeyProxyUser, c.proxyUser);
        context.Store().toolConfig.SetValue(kSectionProxy, kKeyProxyPassword, c.proxyUser.empty() ? L"" : L"Secret 42");
        UseServer(c.url);
        Select(c.serverName, L"800", L"x/Missing");
        Download();
        EXPECT_EQ(c.events, window.Events());
        EXPECT_EQ(c.details, window.EventDetails());
        for (const std::wstring& detail : window.EventDetails()) {
            EXPECT_EQ(std::wstring::npos, detail.find(L"Secret 42"));
            EXPECT_EQ(std::wstring::npos, detail.find(c.certificatePassword));
        }
        EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(pen.Path(), L".via"));
        EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(tool.Path(), L".tmp"));
    }
    ASSERT_TRUE(::CopyFileW(client.c_str(), context.Certificate().CertificateFile().c_str(), FALSE));
    context.Certificate().SetCertificatePassword(password);
}

// A client certificate the server does not trust: nginx answers with its
// error page, or, on a busy machine, breaks off the handshake.
TEST_F(BookDownloadWork, RefusedClientCertificateSaysWhy) {
    ASSERT_TRUE(::CopyFileW(PkiFile(L"stranger.p12").c_str(), context.Certificate().CertificateFile().c_str(), FALSE));
    Select(Served(L"book"), L"800", L"x/Stranger");
    Download();
    ASSERT_FALSE(window.Events().empty());
    EXPECT_EQ((std::pair<int, std::wstring>{kEventBookIncomplete, L"x/Stranger"}), window.Events().back());
    const std::wstring& reason = window.EventDetails().back();
    EXPECT_TRUE(reason == L"原因：服务器回答 HTTP 400 Bad Request" ||
                reason.rfind(L"原因：WinHTTP 错误 ", 0) == 0)
        << testing::PrintToString(reason);
    EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(pen.Path(), L".via"));
}

TEST_F(BookDownloadWork, NamesFromTheServerNeverLeaveTheirFolders) {
    Serve(L"ok.bhd", BookPartContent("header", "ok", 700));
    Serve(L"ok.bda", BookPartContent("data", "ok", 100));
    ServeArchive(L"hostile.bhd.zip", L"hostile.bhd.zip");
    ServeArchive(L"hostile.bda.zip", L"hostile.bda.zip");
    const std::vector<std::wstring> hostileTitles = {
        L"x/..",       L"x/a\\..\\..\\Evil", L"x/C:Evil", L"x/Evil:stream", L"x/CON",    L"x/con.txt",
        L"x/LPT1",     L"x/Ev*il",          L"x/Ev\"il", L"x/",              L"x/.Evil", L"x/Evil..",
        L"x/Evil\tx",  L"..",
    };
    for (const std::wstring& title : hostileTitles) Select(Served(L"ok"), L"800", title);
    Select(Served(L"ok"), L"800", L"x/Fine");
    Select(Served(L"hostile.zip"), L"800", L"x/Hostile");

    Download();
    ReceivedEvents expected;
    for (const std::wstring& title : hostileTitles) expected.push_back({kEventBookIncomplete, title});
    EXPECT_EQ(expected, window.Events());
    EXPECT_EQ(kCompleteRun, window.Milestones());

    // The plain book and the archive's one good book; nothing else anywhere.
    EXPECT_TRUE(FileExists(OnPen(L"Fine")));
    EXPECT_EQ(PenBook(BookPartContent("header", "Good", 700), BookPartContent("data", "Good", 3000)), ReadFileBytes(OnPen(L"Good")));
    EXPECT_EQ(2u, FilesNamed(pen.Path(), L".via").size());
    for (const std::wstring& folder : {tool.Path(), pen.Path()})
        EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(folder, L"Evil")) << folder;
    // Where absolute names and climbs out of the tool folder would lead.
    wchar_t systemTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, systemTemp);
    for (const std::wstring& folder : {std::wstring(systemTemp), std::wstring(L"C:\\"), tool.Path().substr(0, 3)})
        EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(folder, L"Evil", false)) << folder;
}

// A data transfer cancelled in the middle leaves its part and the server's
// validator beside it; the next run asks only for the rest, and the book on
// the pen is the server's file byte for byte. A file that changed on the
// server meanwhile is fetched whole.
enum class BetweenRuns { Unchanged, FileChanged };

class ResumedTransfer : public BookDownloadWork, public testing::WithParamInterface<BetweenRuns> {};

TEST_P(ResumedTransfer, TakesUpThePartOnlyWhileTheFileIsUnchanged) {
    const std::string header = BookPartContent("header", "Resume", 700);
    const std::string first = BookBytes("first edition", 3u << 20);
    const std::string second = BookBytes("second edition", (3u << 20) + 1000);
    Serve(L"resume.bhd", header);
    Serve(L"resume.bda", first);
    const std::wstring size = std::to_wstring(header.size() + first.size());
    // Through nginx's throttled path the transfer lasts long enough to be cancelled.
    Select(L"throttled/" + Served(L"resume"), size, L"语文/Resume");
    // The part lies in the book's own folder, made when the book starts.
    const auto part = [this] { return Temp(L"Resume.bda.tmp"); };
    window.OnStatus([&](int status) {
        if (status == kStatusDownloadProgress && FileSizeOf(part()) >= (256u << 10)) context.Certificate().cancel.store(1);
    });
    Download();
    ASSERT_EQ((Statuses{kStatusDownloadStarted, kStatusDownloadCancelled, kStatusDownloadEnded}), window.Milestones());
    const unsigned long long kept = FileSizeOf(part());
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, first.size());
    EXPECT_TRUE(FileExists(part() + L".validator"));

    const bool changed = GetParam() == BetweenRuns::FileChanged;
    if (changed) Serve(L"resume.bda", second);
    const std::string& current = changed ? second : first;
    window.OnStatus(nullptr);
    context.Store().selectionList.Clear();
    // The same book again: the same server name, whose files the part belongs to.
    Select(L"throttled/" + Served(L"resume"), size, L"语文/Resume");
    LogWatch log(L"VYR3_HTTPS_ACCESS_LOG_WIN");
    ASSERT_TRUE(log.Usable());
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(header, current), ReadFileBytes(OnPen(L"Resume")));
    EXPECT_FALSE(FileExists(part()));
    EXPECT_FALSE(FileExists(part() + L".validator"));

    const std::wstring dataPath = L"/throttled" + served.UrlPath() + L"resume.bda";
    ASSERT_TRUE(log.WaitForCount(Narrow(dataPath) + " ", 1, 10000));
    const std::vector<Answer> expected = {changed ? Answer{200, current.size()} : Answer{206, first.size() - kept}};
    EXPECT_EQ(expected, AnswersFor(log, dataPath));

    // The bar starts the data at the share already received.
    const std::vector<float> progress = window.ProgressOf(0);
    EXPECT_TRUE(NeverFalls(progress));
    EXPECT_EQ(100.0f, progress.back());
    if (!changed) {
        const float headerShare = 700.0f / (header.size() + first.size()) * 90.0f;
        const float keptShare = static_cast<float>(700 + kept) / (header.size() + first.size()) * 90.0f;
        for (float p : progress) EXPECT_FALSE(p > headerShare + 0.01f && p < keptShare - 0.01f) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(BookDownloadWork, ResumedTransfer, testing::Values(BetweenRuns::Unchanged, BetweenRuns::FileChanged),
                         [](const testing::TestParamInfo<BetweenRuns>& info) {
                             return info.param == BetweenRuns::Unchanged ? "Unchanged" : "FileChanged";
                         });

// A body cut in the middle is tried again twice, from where it stopped when
// the server serves ranges, and whole when it does not; a body cut every
// time fails the book, keeping the part for the next run.
TEST_F(BookDownloadWork, CutBodiesAreTakenUpAgain) {
    struct Case {
        const char* what;
        std::wstring how;  // the scripted server's answer
        std::vector<std::string> ranges;
    } cases[] = {
        {"cut twice", L"ranged/2/20000/", {"-", "bytes=20000-", "bytes=40000-"}},
        {"a server that ignores ranges", L"norange/1/20000/", {"-", "bytes=20000-"}},
        // The file starts over after a range that does not fit; what that
        // fresh transfer brings before its cut is kept and taken up.
        {"a refused range, then a cut", L"datasequence/cut20000,wrongstart,cut30000,serve/",
         {"-", "bytes=20000-", "-", "bytes=30000-"}},
    };
    const std::string header = BookPartContent("header", "Cut", 700);
    const std::string data = BookBytes("cut data", 70000);
    Serve(L"cut.bhd", header);
    Serve(L"cut.bda", data);
    UseServer(ScriptedUrl(L"/"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.Store().selectionList.Clear();
        DeleteTree(pen / L"VYR");
        DeleteTree(Temp(L""));
        Select(c.how + Served(L"cut"), L"70700", L"语文/Cut");
        LogWatch requests(L"VYR3_SCRIPTED_LOG_WIN");
        ASSERT_TRUE(requests.Usable());
        Download();
        EXPECT_EQ(kCompleteRun, window.Milestones());
        EXPECT_EQ(ReceivedEvents{}, window.Events());
        EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Cut")));
        EXPECT_EQ(c.ranges, RangesAskedFor(requests, L"cut.bda"));
        const std::vector<float> progress = window.ProgressOf(0);
        EXPECT_TRUE(NeverFalls(progress));
        EXPECT_EQ(100.0f, progress.back());
        EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(tool.Path(), L".tmp"));
    }
}

TEST_F(BookDownloadWork, BodyCutEveryTimeFailsTheBookAndTheNextRunTakesItUp) {
    const std::string header = BookPartContent("header", "Cut", 700);
    const std::string data = BookBytes("cut data", 70000);
    Serve(L"cut.bhd", header);
    Serve(L"cut.bda", data);
    UseServer(ScriptedUrl(L"/"));
    // Three answers cut after 20,000 bytes each, then answers that are not.
    Select(L"datasequence/cut20000,cut20000,cut20000,serve/" + Served(L"cut"), L"70700", L"语文/Cut");
    LogWatch requests(L"VYR3_SCRIPTED_LOG_WIN");
    ASSERT_TRUE(requests.Usable());
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"语文/Cut"}}), window.Events());
    ASSERT_EQ(1u, window.EventDetails().size());
    EXPECT_EQ(0u, window.EventDetails()[0].rfind(L"原因：自动重试 2 次后仍未完成；连接在传输结束前关闭", 0))
        << testing::PrintToString(window.EventDetails()[0]);
    EXPECT_EQ((std::vector<std::string>{"-", "bytes=20000-", "bytes=40000-"}), RangesAskedFor(requests, L"cut.bda"));
    EXPECT_EQ(std::vector<std::wstring>{}, FilesNamed(pen.Path(), L".via"));
    EXPECT_FALSE(FileExists(Temp(L"Cut.bda")));
    EXPECT_EQ(60000u, FileSizeOf(Temp(L"Cut.bda.tmp")));

    // The same book once the server no longer cuts: only the rest comes.
    LogWatch next(L"VYR3_SCRIPTED_LOG_WIN");
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ(ReceivedEvents{}, window.Events());
    EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Cut")));
    EXPECT_EQ((std::vector<std::string>{"bytes=60000-"}), RangesAskedFor(next, L"cut.bda"));
}

// Progress is posted by time and by visible change: for a book of a few
// bytes, of exactly one read and of many reads it never goes back and ends
// at 100, and it comes at most about twenty times a second.
TEST_F(BookDownloadWork, ProgressNeverFallsAndEndsAtTheTop) {
    struct Case {
        const char* what;
        size_t dataSize;
    } cases[] = {
        {"a few bytes", 5},
        {"exactly one read", C_WinHttpClient::kChunkSize},
        {"many reads", (8u << 20) + 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.Store().selectionList.Clear();
        DeleteTree(pen / L"VYR");
        DeleteTree(Temp(L""));
        const std::string header = BookPartContent("header", "Rhythm", 608);
        const std::string data = BookBytes(c.what, c.dataSize);
        Serve(L"rhythm.bhd", header);
        Serve(L"rhythm.bda", data);
        Select(Served(L"rhythm"), std::to_wstring(608 + c.dataSize), L"语文/Rhythm");
        const ULONGLONG start = ::GetTickCount64();
        Download(120000);
        const ULONGLONG elapsedMs = ::GetTickCount64() - start;
        EXPECT_EQ(kCompleteRun, window.Milestones());
        EXPECT_EQ(PenBook(header, data), ReadFileBytes(OnPen(L"Rhythm")));
        const std::vector<float> progress = window.ProgressOf(0);
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(NeverFalls(progress));
        EXPECT_EQ(100.0f, progress.back());
        EXPECT_EQ(100.0f, Selected(0).Progress());
        // Twenty a second, the last value of each transfer, and the 100.
        EXPECT_LE(progress.size(), 8 + elapsedMs / 50) << elapsedMs << " ms";
    }
}

// The pen is pulled out while the data arrives, or while the book is copied
// onto the pen (once the data file has its final name).
enum class PullWhen { DuringTransfer, DuringCopy };

class PulledPen : public BookDownloadWork, public testing::WithParamInterface<PullWhen> {};

TEST_P(PulledPen, StopsTheRunAndLeavesNoHalfBookOnThePen) {
    const bool duringTransfer = GetParam() == PullWhen::DuringTransfer;
    const int32_t bookSize = duringTransfer ? 400000 : 700 + (24 << 20);
    if (duringTransfer) {
        UseServer(ScriptedUrl(L"/"));
        Select(L"slow/200000/Big", std::to_wstring(bookSize), L"语文/Big");
    } else {
        Serve(L"big.bhd", BookPartContent("header", "Big", 700));
        Serve(L"big.bda", BookPartContent("data", "Big", 24 << 20));
        Select(Served(L"big"), std::to_wstring(bookSize), L"语文/Big");
    }
    window.OnStatus([&](int status) {
        if (!drive.IsDefined() || status != kStatusDownloadProgress) return;
        if (duringTransfer) {
            if (FileExists(Temp(L"Big.bda.tmp"))) drive.Remove();
            return;
        }
        // The last piece has arrived: the copy starts once the file is renamed.
        if (Selected(0).BytesReceived() < bookSize) return;
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        while (!FileExists(Temp(L"Big.bda")) && ::GetTickCount64() < deadline) ::Sleep(1);
        drive.Remove();
    });
    Download();
    ASSERT_FALSE(drive.IsDefined());
    const Statuses milestones = window.Milestones();
    ASSERT_GE(milestones.size(), 2u);
    EXPECT_EQ((Statuses{kStatusDeviceGone, kStatusDownloadEnded}), Statuses(milestones.end() - 2, milestones.end()));
    EXPECT_EQ(1, std::count(milestones.begin(), milestones.end(), kStatusDeviceGone));
    // A copy cut short keeps its temporary name, which no list shows as a book.
    EXPECT_FALSE(FileExists(OnPen(L"Big")));
    EXPECT_LT(Selected(0).Progress(), 100.0f);
    EXPECT_EQ(duringTransfer, FileExists(Temp(L"Big.bda.tmp")));
}

INSTANTIATE_TEST_SUITE_P(BookDownloadWork, PulledPen, testing::Values(PullWhen::DuringTransfer, PullWhen::DuringCopy),
                         [](const testing::TestParamInfo<PullWhen>& info) {
                             return info.param == PullWhen::DuringTransfer ? "DuringTransfer" : "DuringCopy";
                         });

// Tens of megabytes pass through fixed chunks: the process does not grow
// by the size of the book.
TEST_F(BookDownloadWork, LargeBookIsStreamed) {
    const size_t size = 40u << 20;
    const std::string unit = BookPartContent("data", "Large", 1 << 20);
    {
        UniqueFileHandle file(::CreateFileW((served.Path() + L"large.bda").c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        for (size_t written = 0; written < size; written += unit.size()) {
            DWORD count = 0;
            ASSERT_TRUE(::WriteFile(file.get(), unit.data(), static_cast<DWORD>(unit.size()), &count, nullptr));
        }
    }
    Serve(L"large.bhd", BookPartContent("header", "Large", 700));
    Select(Served(L"large"), std::to_wstring(size + 700), L"语文/Large");

    PROCESS_MEMORY_COUNTERS before{};
    ASSERT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof before));
    Download(120000);
    PROCESS_MEMORY_COUNTERS after{};
    ASSERT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof after));
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, size_t{16} << 20);

    const std::vector<float> progress = window.ProgressOf(0);
    EXPECT_TRUE(NeverFalls(progress));
    EXPECT_EQ(100.0f, progress.back());

    // Compared piece by piece, so the check itself streams too.
    UniqueFileHandle book(::CreateFileW(OnPen(L"Large").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(book);
    LARGE_INTEGER length{};
    ASSERT_TRUE(::GetFileSizeEx(book.get(), &length));
    EXPECT_EQ(static_cast<LONGLONG>(608 + size), length.QuadPart);
    std::string piece(608, '\0');
    DWORD read = 0;
    ASSERT_TRUE(::ReadFile(book.get(), &piece[0], 608, &read, nullptr));
    EXPECT_EQ(BookPartContent("header", "Large", 608), piece);
    piece.assign(unit.size(), '\0');
    for (size_t at = 0; at < size; at += unit.size()) {
        ASSERT_TRUE(::ReadFile(book.get(), &piece[0], static_cast<DWORD>(unit.size()), &read, nullptr));
        ASSERT_EQ(unit, piece) << "at " << at;
    }
}

// The folder a book's local file lies in below "T:/temp/"; empty when the
// file lies in none of its own.
std::wstring BookFolderOf(const std::wstring& localFile) {
    const std::wstring temp = L"T:/temp/";
    const size_t slash = localFile.rfind(L'/');
    if (localFile.compare(0, temp.size(), temp) != 0 || slash <= temp.size()) return std::wstring();
    return localFile.substr(temp.size(), slash - temp.size());
}

// The server keeps its names; the local files keep the title (which names
// the book on the pen) in a folder of the book's own.
TEST(BookFileNames, FollowTheServerNameAndTheTitle) {
    struct Case {
        const wchar_t* serverName;
        const wchar_t* displayPath;
        BookFileNames names;  // local files without their folder
    } cases[] = {
        {L"books/a1.zip", L"语文/Title", {L"books/a1.bhd.zip", L"books/a1.bda.zip", L"Title.bhd.zip", L"Title.bda.zip"}},
        {L"a1.ZIP", L"Title.v2", {L"/a1.bhd.zip", L"/a1.bda.zip", L"Title.bhd.zip", L"Title.bda.zip"}},
        {L"books\\a1", L"x/Title", {L"books/a1.bhd", L"books/a1.bda", L"Title.bhd", L"Title.bda"}},
        {L"", L"a", {L"/.bhd", L"/.bda", L"a.bhd", L"a.bda"}},
        {L"CON/..:*?.zip", L"x/Title", {L"CON/..:*?.bhd.zip", L"CON/..:*?.bda.zip", L"Title.bhd.zip", L"Title.bda.zip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "server name " << Utf8(c.serverName));
        C_FileData record;
        record.SetServerName(c.serverName);
        record.SetDisplayPath(c.displayPath);
        BookFileNames names;
        ASSERT_TRUE(DeriveBookFileNames(record, L"T:/temp", names));
        EXPECT_EQ(c.names.headerName, names.headerName);
        EXPECT_EQ(c.names.dataName, names.dataName);
        const std::wstring folder = BookFolderOf(names.localHeaderFile);
        EXPECT_TRUE(IsPlainFileName(folder)) << Utf8(names.localHeaderFile);
        EXPECT_EQ(L"T:/temp/" + folder + L"/" + c.names.localHeaderFile, names.localHeaderFile);
        EXPECT_EQ(L"T:/temp/" + folder + L"/" + c.names.localDataFile, names.localDataFile);
    }
}

// Books of one title in different folders of the catalogue never share a
// local file; a book's files stay where they were from run to run.
TEST(BookFileNames, EachServerNameHasAFolderOfItsOwn) {
    auto folderOf = [](const std::wstring& serverName) {
        C_FileData record;
        record.SetServerName(serverName);
        record.SetDisplayPath(L"小学/语文/一年级/第一册");
        BookFileNames names;
        EXPECT_TRUE(DeriveBookFileNames(record, L"T:/temp", names));
        return BookFolderOf(names.localDataFile);
    };
    const std::vector<std::wstring> serverNames = {L"yuwen/1/01.zip", L"shuxue/1/01.zip", L"yuwen/1/01",
                                                   L"Yuwen/1/01.zip", L"01.zip"};
    std::vector<std::wstring> folders;
    for (const std::wstring& name : serverNames) folders.push_back(folderOf(name));
    for (size_t i = 0; i < folders.size(); ++i)
        for (size_t j = i + 1; j < folders.size(); ++j)
            EXPECT_NE(folders[i], folders[j]) << Utf8(serverNames[i]) << " and " << Utf8(serverNames[j]);
    EXPECT_EQ(folders[0], folderOf(serverNames[0]));
}

TEST(BookFileNames, OnlyPlainNamesBecomeFiles) {
    for (const wchar_t* name : {L"Title", L"语文", L"a.b", L"COM10", L"CONSOLE", L"x y"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const wchar_t* name : {L"", L".", L"..", L"a..b", L"a\\b", L"a/b", L"C:", L"a:b", L"CON", L"con.txt",
                                L"Nul", L"COM1", L"lpt9.bda", L"AUX .x", L"a*", L"a?", L"a<", L"a>", L"a|", L"a\"",
                                L"a\x01", L"trailing.", L"trailing "})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_FALSE(IsPlainFileName(std::wstring(256, L'a')));
}

}  // namespace
