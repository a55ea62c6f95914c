// The update check run against a context whose window is a hidden recording
// window, fetching from the run's real HTTPS servers. A recorder named
// "Renewer.exe" beside this test program stands in for the updater. The
// packages are signed with the build's test publisher key.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "MessageBoxes.h"
#include "FolderLink.h"
#include "ScratchFolder.h"
#include "shared/win/UniqueHandle.h"
#include "SpawnedProcesses.h"
#include "Utf8.h"
#include "Waiting.h"
#include "tests/net/TestServers.h"
#include "tests/engine/RecordingWindow.h"
#include "tests/update/TestPublisher.h"
#include "tests/update/UpdateTestNames.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/WorkMessages.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/update/C_CheckToolNewVersionWork.h"
#include "tool/update/DownloadToFile.h"
#include "tool/update/RenewerLaunch.h"

namespace {

constexpr DWORD kTimeoutMs = 20000;
const std::wstring kQuestion = L"检测到工具有新版本，是否立即更新？";
const std::wstring kCaption = L"自动更新";
// The three lists are stages of one sequence, each extending the one before. Comparing a run with
// a whole list checks the order and also that no later status came: a run equal to kAccepted got
// the user's Yes but never reported a started updater.
const std::vector<LPARAM> kStarted = {kStatusUpdateCheckStarted};
const std::vector<LPARAM> kAccepted = {kStatusUpdateCheckStarted, kStatusUpdateAccepted};
const std::vector<LPARAM> kHandedOver = {kStatusUpdateCheckStarted, kStatusUpdateAccepted, kStatusUpdaterStarted};

using Events = std::vector<std::pair<int, std::wstring>>;

// What one Run() brought about, without anything from earlier runs in the same test. details[i]
// belongs to events[i], so both lists have the same length.
struct Outcome {
    std::vector<LPARAM> statuses;
    Events events;
    // The reason line of each event (empty where it has none).
    std::vector<std::wstring> details;
    std::vector<MessageBoxInfo> questions;
};

std::string VersionFile(const std::string& version) { return "[General]\r\nVersion=" + version + "\r\n"; }

// This program has the packages folder directly beside it, so the path lacks the "update\" part
// that UpdatePackagesFolder() adds for programs in the tests' own folder.
std::wstring PackagesFolder() { return TestProgramDirectory() + L"packages\\"; }
std::wstring PackageFixture(const wchar_t* name) { return PackagesFolder() + name; }
std::wstring PublisherKey() { return PublicKeyFixture(PackagesFolder(), L"publisher-key.txt"); }

std::wstring RenewerCallsPath() { return TestProgramDirectory() + kRenewerCalls; }

// The lines the recorder wrote: the raw command line, then each argument.
std::vector<std::wstring> RenewerCalls()
{
    const std::string bytes = ReadFileBytes(RenewerCallsPath());
    // The recorder writes raw wchar_t data with no byte order mark, so the bytes are taken over as
    // they are. The division gives whole characters; an odd last byte of a write still under way
    // is left out.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::vector<std::wstring> lines;
    // A line counts once its newline is there, so "a\nb\nc" gives two lines. A caller waiting for
    // a number of lines therefore never gets a half-written one.
    for (size_t begin = 0, end; (end = text.find(L'\n', begin)) != std::wstring::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin));
    return lines;
}

// A context as StartEngine leaves it, with a tool folder of its own.
class UpdateCheck : public testing::Test {
protected:
    // Leaves a state in which an update can succeed: a good publisher key and the client
    // certificate as ca.p12 in the scratch folder. The recorder's file lies beside the test
    // program and not in that folder, so it outlives a fixture and has to be deleted here;
    // otherwise ExpectNoUpdater would see the calls of an earlier test.
    UpdateCheck() : window(&context)
    {
        context.SetWindow(window.Handle());
        context.Certificate().Initialise(&context, tool.Path());
        C_ConfigFileMgr& config = context.Store().toolConfig;
        config.AddKey(kSectionUpdate, kKeyUpdatePath);
        config.AddKey(kSectionUpdate, kKeyAutoUpdate);
        config.AddKey(kSectionUpdate, kKeyPublicKey);
        config.SetValue(kSectionUpdate, kKeyPublicKey, PublisherKey());
        config.AddKey(kSectionGeneral, kKeyVersion);
        config.AddKey(kSectionProxy, kKeyProxyUser);
        config.AddKey(kSectionProxy, kKeyProxyPassword);
        ::CopyFileW(PkiFile(L"client.p12").c_str(), (tool / L"ca.p12").c_str(), FALSE);
        ::DeleteFileW(RenewerCallsPath().c_str());
    }

    // Sets the three values that vary between runs and leaves PublicKey alone, so a key set by a
    // test stays in force. autoUpdate is passed as text because the tests also try values such as
    // "" and "yes".
    void Configure(const std::wstring& updatePath, const std::wstring& installed, const std::wstring& autoUpdate)
    {
        C_ConfigFileMgr& config = context.Store().toolConfig;
        config.SetValue(kSectionUpdate, kKeyUpdatePath, updatePath);
        config.SetValue(kSectionGeneral, kKeyVersion, installed);
        config.SetValue(kSectionUpdate, kKeyAutoUpdate, autoUpdate);
    }

    // Offers version 2.0 to an installed 1.0, with the package named (none
    // when null) and the signature the publisher made for it.
    void OfferNewVersion(const wchar_t* packageFixture)
    {
        // "work.zip" becomes "work.zip.sig". The string is a named local because the other
        // overload gets a pointer into it, which must stay valid until that call returns. A null
        // package gives a null signature too.
        const std::wstring signature = packageFixture == nullptr ? L"" : std::wstring(packageFixture) + L".sig";
        OfferNewVersion(packageFixture, signature.empty() ? nullptr : signature.c_str());
    }

    // The same with the signature named (none on the server when null).
    void OfferNewVersion(const wchar_t* packageFixture, const wchar_t* signatureFixture)
    {
        ASSERT_TRUE(WriteFileBytes(served.Path() + L"version.ini", VersionFile("2.0")));
        // Null copies nothing, but it doesn't remove a package that an earlier call put there. A
        // test that wants none on the server must start with a served folder that has none.
        if (packageFixture != nullptr) {
            ASSERT_TRUE(::CopyFileW(PackageFixture(packageFixture).c_str(), ServedPackage().c_str(), FALSE));
        }
        // Loops call this again with the same served folder, so the signature of the previous row
        // goes first. Without that, a null signatureFixture would still find one on the server.
        const std::wstring servedSignature = ServedPackage() + L".sig";
        ::DeleteFileW(servedSignature.c_str());
        if (signatureFixture != nullptr) {
            ASSERT_TRUE(::CopyFileW(PackageFixture(signatureFixture).c_str(), servedSignature.c_str(), FALSE));
        }
        Configure(served.Url(L"version.ini"), L"1.0", L"1");
    }

    // No setting names the package: Configure passes just the address of version.ini, and the
    // tests expect the package to be fetched under this name beside it. Whatever fixture is
    // offered is therefore served under this one name.
    std::wstring ServedPackage() const { return served.Path() + L"VYR3DownloadTool.zip"; }
    std::wstring PackageUrl() const { return served.Url(L"VYR3DownloadTool.zip"); }

    // The package refused: the window stays, nothing is unpacked, started or kept.
    void ExpectRefused(const Outcome& outcome, const std::wstring& reasonPart) const
    {
        EXPECT_EQ(kAccepted, outcome.statuses) << "no status 9: the window stays open";
        // Ends this helper before back() is called on an empty vector. As with any ASSERT_ in a
        // helper, the calling test itself goes on.
        ASSERT_FALSE(outcome.events.empty());
        // The last event is looked at, not the only one: when the signature is missing, the failed
        // fetch is reported first and the refusal follows.
        EXPECT_EQ(std::make_pair(static_cast<int>(kEventUpdatePackageRefused), PackageUrl()), outcome.events.back());
        const std::wstring& reason = outcome.details.back();
        // A position of 0 means that the detail begins with this prefix; the part that differs
        // from case to case may stand anywhere after it.
        EXPECT_EQ(0u, reason.find(L"原因：")) << Utf8(reason);
        EXPECT_NE(std::wstring::npos, reason.find(reasonPart)) << Utf8(reason);
        // Holds only if the caller ran LeaveEarlierUnpackFolder before the check. Together with
        // the absent readme.txt, which work.zip would have brought, it shows that the folder was
        // neither emptied nor filled.
        EXPECT_TRUE(FileExists(UnpackFolder() + L"earlier.txt")) << "the unpack folder is not touched";
        EXPECT_FALSE(FileExists(UnpackFolder() + L"readme.txt"));
        EXPECT_FALSE(FileExists(PackageCopy())) << "a refused package is not kept";
        EXPECT_FALSE(FileExists(PackageCopy() + L".sig"));
        EXPECT_FALSE(FileExists(VersionCopy()));
        ExpectNoUpdater();
    }

    // A folder an earlier update left behind.
    void LeaveEarlierUnpackFolder()
    {
        // CreateDirectoryW makes one level and fails if the folder exists. The temp folder must
        // therefore be there already, and a loop has to delete the unpack folder before it calls
        // this again.
        ASSERT_TRUE(::CreateDirectoryW(UnpackFolder().c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(UnpackFolder() + L"earlier.txt", "earlier"));
    }

    // Runs the check on this thread, answering its question (if any) with
    // `answer`; what the window received during this run.
    Outcome Run(int answer)
    {
        // The window keeps what it received over the whole test, so the counts taken here mark
        // where this run begins. If two statuses are there already, the run's own start at index
        // 2.
        const size_t statusesBefore = window.Received(WM_WORK_STATUS).size();
        const size_t eventsBefore = window.Received(WM_WORK_EVENT).size();
        Outcome outcome;
        {
            // The answerer must exist before Execute, which doesn't return while a message box
            // waits for its answer. The inner scope ends it straight after, once its list of boxes
            // has been copied into the outcome.
            MessageBoxAnswerer answerer(answer);
            C_CheckToolNewVersionWork work(&context);
            work.Execute();
            outcome.questions = answerer.Seen();
        }
        // Execute ran on this thread, so messages posted to the window meanwhile wait in the queue
        // until it is pumped. Reading the lists before this would miss them.
        window.PumpFor(100);
        const std::vector<ReceivedMessage> statuses = window.Received(WM_WORK_STATUS);
        for (size_t i = statusesBefore; i < statuses.size(); ++i) outcome.statuses.push_back(statuses[i].lParam);
        outcome.events = EventsSince(eventsBefore);
        const std::vector<ReceivedMessage> events = window.Received(WM_WORK_EVENT);
        // Starts at the same index as EventsSince above, which keeps details[i] in step with
        // events[i].
        for (size_t i = eventsBefore; i < events.size(); ++i) outcome.details.push_back(events[i].eventDetail);
        return outcome;
    }

    Events EventsSince(size_t before) const
    {
        const std::vector<ReceivedMessage> received = window.Received(WM_WORK_EVENT);
        Events events;
        for (size_t i = before; i < received.size(); ++i) events.emplace_back(received[i].eventCode, received[i].eventText);
        return events;
    }

    std::wstring VersionCopy() const { return tool / L"temp\\version.ini"; }
    std::wstring PackageCopy() const { return tool / L"temp\\VYR3DownloadTool.zip"; }
    // Ends in a backslash, so tests append file names directly.
    std::wstring UnpackFolder() const { return tool / L"temp\\Renewer\\"; }

    void ExpectNoUpdater() const
    {
        // Two checks, because the recorder ends by itself within moments: the process list shows
        // one still running, the file one that has already gone.
        EXPECT_FALSE(HasSpawnedProcess(::GetCurrentProcessId(), L"Renewer.exe"));
        EXPECT_FALSE(FileExists(RenewerCallsPath()));
    }

    // DownloadToFile alone; what the window received during it.
    Events Download(const std::wstring& url, const std::wstring& localPath, bool& result)
    {
        const size_t eventsBefore = window.Received(WM_WORK_EVENT).size();
        result = DownloadToFile(context, url, localPath);
        window.PumpFor(100);
        return EventsSince(eventsBefore);
    }

    // Members are built in this order and destroyed in reverse. The window's constructor takes the
    // context's address, so context must stay declared before window, and the folders come first
    // so that they outlast both.
    ScratchFolder tool;
    ServedFolder served;
    C_ToolContext context;
    RecordingWindow window;
};

// The rows separate three things that don't go together: the result, the event and whether a local
// file appears. Four of the failing fetches leave a file behind, so a caller must go by the result
// and can't take the file's existence for success.
TEST_F(UpdateCheck, DownloadToFileTakesOnlyAWholeGoodAnswer)
{
    const std::string body(20000, 'v');
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"file.bin", body));
    struct Case {
        std::wstring url;
        bool result;
        bool event;
        bool fileMade;
    } cases[] = {
        {served.Url(L"file.bin"), true, false, true},
        {ScriptedUrl(L"/html200/file.bin"), false, true, true},      // error page
        {served.Url(L"missing.bin"), false, true, true},             // "404 Not Found" page
        {ScriptedUrl(L"/status/500/file.bin"), false, false, true},  // a page, but no 2xx answer
        {ScriptedUrl(L"/cut/file.bin"), false, false, true},         // the body ends early
        {L"https://localhost:1/file.bin", false, true, false},       // nobody listens
        {L"no address", false, false, false},
    };
    const std::wstring local = tool / L"file.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.url);
        ::DeleteFileW(local.c_str());
        // Starts as the opposite of what is expected, so a call that never set the result would
        // fail the row.
        bool result = !c.result;
        const Events events = Download(c.url, local, result);
        EXPECT_EQ(c.result, result);
        const Events expected = c.event ? Events{{kEventUpdateFileFetchFailed, c.url}} : Events{};
        EXPECT_EQ(expected, events);
        EXPECT_EQ(c.fileMade, FileExists(local));
        if (c.result) {
            // Compares all 20000 bytes, so a shortened or altered file doesn't pass on its
            // existence alone.
            EXPECT_EQ(body, ReadFileBytes(local));
        }
    }

    // Without the client certificate nothing is asked and nothing is made.
    ::DeleteFileW(local.c_str());
    // This comes after the table because the rows need the certificate that the constructor copied
    // here, and nothing puts it back.
    ASSERT_TRUE(::DeleteFileW((tool / L"ca.p12").c_str()));
    bool result = true;
    EXPECT_TRUE(Download(served.Url(L"file.bin"), local, result).empty());
    EXPECT_FALSE(result);
    EXPECT_FALSE(FileExists(local));
}

// Versions are expected to compare as text, character by character. In "1.10" against "1.9" the
// third character decides: '1' comes before '9', so 1.10 isn't offered over 1.9, while 1.9 is
// offered over 1.10. For AutoUpdate the rows ask at "1" and "2" and stay silent at "", "0" and
// "yes".
TEST_F(UpdateCheck, VersionTextsAndAutoUpdateDecideTheQuestion)
{
    struct Case {
        const char* offered;
        const wchar_t* installed;
        const wchar_t* autoUpdate;
        bool asked;
    } cases[] = {
        {"1.10", L"1.9", L"1", false},
        {"1.9", L"1.10", L"1", true},
        {"1.9", L"1.9", L"1", false},
        {"2.0", L"1.0", L"", false},
        {"2.0", L"1.0", L"0", false},
        {"2.0", L"1.0", L"yes", false},
        {"2.0", L"1.0", L"2", true},
    };
    // With a package on the server, its absence from the temp folder below shows that it wasn't
    // fetched, not that there was none to fetch.
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"VYR3DownloadTool.zip", ReadFileBytes(PackageFixture(L"work.zip"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offered " << c.offered << ", installed " << c.installed
                                        << ", AutoUpdate '" << c.autoUpdate << "'");
        ASSERT_TRUE(WriteFileBytes(served.Path() + L"version.ini", VersionFile(c.offered)));
        Configure(served.Url(L"version.ini"), c.installed, c.autoUpdate);
        const Outcome outcome = Run(IDNO);

        EXPECT_EQ(kStarted, outcome.statuses) << "No ends the offer before status 8";
        EXPECT_TRUE(outcome.events.empty());
        // The size is asserted before questions[0] is read; a missing box would otherwise mean an
        // index past the end.
        ASSERT_EQ(c.asked ? 1u : 0u, outcome.questions.size());
        if (c.asked) {
            EXPECT_EQ(kQuestion, outcome.questions[0].text);
            EXPECT_EQ(kCaption, outcome.questions[0].caption);
        }
        EXPECT_FALSE(FileExists(VersionCopy())) << "the version file is deleted";
        EXPECT_FALSE(FileExists(PackageCopy())) << "no package without Yes";
        ExpectNoUpdater();
    }
}

// The last three rows have an AutoUpdate that would never ask, and the event is still expected. So
// the version file is fetched before that setting takes effect.
TEST_F(UpdateCheck, ErrorPagesRaiseEvent22WhateverAutoUpdateSays)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* autoUpdate;
    } cases[] = {
        {L"/html200/version.ini", L"1"},
        {L"/status/404/version.ini", L"1"},
        {L"/html200/version.ini", L""},
        {L"/html200/version.ini", L"0"},
        {L"/html200/version.ini", L"yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << ", AutoUpdate '" << c.autoUpdate << "'");
        const std::wstring url = ScriptedUrl(c.path);
        Configure(url, L"1.0", c.autoUpdate);
        // Yes is ready as the answer, so a question asked by mistake would also show up as a
        // further status.
        const Outcome outcome = Run(IDYES);
        EXPECT_EQ(kStarted, outcome.statuses);
        EXPECT_EQ((Events{{kEventUpdateFileFetchFailed, url}}), outcome.events) << "the file is fetched all the same";
        EXPECT_TRUE(outcome.questions.empty());
        EXPECT_FALSE(FileExists(VersionCopy()));
        ExpectNoUpdater();
    }
}

TEST_F(UpdateCheck, NothingToReadEndsWithoutAWord)
{
    ASSERT_TRUE(WriteFileBytes(served.Path() + L"other.ini", "[General]\r\nName=tool\r\n"));
    // Three ways to have no version: no address at all, a file that lacks the Version key, and an
    // address that ends in the folder and so names no file.
    for (const std::wstring& updatePath : {std::wstring(), served.Url(L"other.ini"), served.Url(L"")}) {
        SCOPED_TRACE(testing::Message() << "UpdatePath '" << updatePath << "'");
        Configure(updatePath, L"1.0", L"1");
        const Outcome outcome = Run(IDYES);
        EXPECT_EQ(kStarted, outcome.statuses);
        EXPECT_TRUE(outcome.events.empty());
        EXPECT_TRUE(outcome.questions.empty());
        EXPECT_FALSE(FileExists(VersionCopy()));
        // The local copy may take its name from the address, so the file is looked for under the
        // served name as well as under version.ini.
        EXPECT_FALSE(FileExists(tool / L"temp\\other.ini"));
        ExpectNoUpdater();
    }
}

// Follows the hand-over from the user's Yes to the updater's own view of its arguments. The folder
// left over from before shows that old contents go before the new package is unpacked.
TEST_F(UpdateCheck, YesWithAGoodPackageUnpacksItAndStartsTheUpdaterWithBothFolders)
{
    OfferNewVersion(L"work.zip");
    LeaveEarlierUnpackFolder();
    const Outcome outcome = Run(IDYES);
    EXPECT_EQ(kHandedOver, outcome.statuses);
    EXPECT_TRUE(outcome.events.empty());
    ASSERT_EQ(1u, outcome.questions.size());

    ASSERT_TRUE(WaitForFile(RenewerCallsPath(), kTimeoutMs)) << "the updater was not started";
    const std::wstring unpackFolder = context.Certificate().RenewerFolder();
    const std::wstring toolFolder = TestProgramDirectory();
    // The recorder writes its lines after making the file.
    ASSERT_TRUE(WaitUntil(kTimeoutMs, [] { return RenewerCalls().size() >= 3; }));
    const std::vector<std::wstring> calls = RenewerCalls();
    // One start of the recorder writes three lines: the raw command line and two arguments. It
    // appends to its file, so a second start recorded by now would make six.
    ASSERT_EQ(3u, calls.size());
    // The raw line must contain the parameters as RenewerParameters builds them, and the two lines
    // after it must be the plain folders. Together they show that the quoting survives the
    // platform's splitting.
    EXPECT_NE(std::wstring::npos, calls[0].find(RenewerParameters(unpackFolder, toolFolder))) << calls[0];
    EXPECT_EQ(unpackFolder, calls[1]);
    EXPECT_EQ(toolFolder, calls[2]);

    EXPECT_EQ("new tool build\r\n", ReadFileBytes(UnpackFolder() + L"VYR3DownloadTool.exe"));
    EXPECT_EQ("version 2.0\r\n", ReadFileBytes(UnpackFolder() + L"readme.txt"));
    EXPECT_TRUE(FileExists(UnpackFolder() + L"extras\\notes.txt"));
    EXPECT_FALSE(FileExists(UnpackFolder() + L"earlier.txt")) << "the unpack folder starts empty";
    EXPECT_FALSE(FileExists(PackageCopy())) << "the unpacked package is deleted";
    EXPECT_FALSE(FileExists(PackageCopy() + L".sig")) << "the signature's copy is deleted";
    EXPECT_FALSE(FileExists(VersionCopy()));
}

// Every row gets the user's Yes and a package that can be fetched, so the refusal has to come from
// the signature. The reasons fall into three groups: not obtained, not matching the key, and of
// the wrong form.
TEST_F(UpdateCheck, YesWithAPackageThatIsNotThePublishersStartsNothingAndKeepsNothing)
{
    struct Case {
        const wchar_t* what;
        const wchar_t* package;
        const wchar_t* signature;  // null: none on the server
        const wchar_t* reason;
    } cases[] = {
        {L"unsigned", L"work.zip", nullptr, L"未能从服务器取得更新包的签名"},
        {L"signed with another key", L"work.zip", L"foreign-work.zip.sig", L"与发布者的公钥不符"},
        {L"changed after signing", L"tampered.zip", L"work.zip.sig", L"与发布者的公钥不符"},
        {L"another package's signature", L"new-version.zip", L"work.zip.sig", L"与发布者的公钥不符"},
        {L"signature cut in half", L"work.zip", L"half-work.zip.sig", L"格式不对"},
        {L"signature as base64 text", L"work.zip", L"base64-work.zip.sig", L"格式不对"},
        {L"empty signature", L"work.zip", L"empty.sig", L"格式不对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf8(c.what));
        OfferNewVersion(c.package, c.signature);
        LeaveEarlierUnpackFolder();
        const Outcome outcome = Run(IDYES);
        ExpectRefused(outcome, c.reason);
        // Only the missing signature's fetch fails (nginx's "404 Not Found" page).
        const Events expected = c.signature == nullptr
            ? Events{{kEventUpdateFileFetchFailed, PackageUrl() + L".sig"}, {kEventUpdatePackageRefused, PackageUrl()}}
            : Events{{kEventUpdatePackageRefused, PackageUrl()}};
        // ExpectRefused looks at the last event alone; this compares the whole list, so an extra
        // event fails the row.
        EXPECT_EQ(expected, outcome.events);
        // The next row makes this folder anew, and CreateDirectoryW fails on one that exists.
        DeleteTree(UnpackFolder());
    }
}

TEST_F(UpdateCheck, WithoutAUsableKeyYesFetchesNothingAndSaysWhy)
{
    struct Case {
        std::wstring key;
        const wchar_t* reason;
    } cases[] = {
        {L"", L"没有发布者的公钥"},
        {L"not a key", L"无法使用"},
        {PublicKeyFixture(PackagesFolder(), L"short-key.txt"), L"无法使用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PublicKey '" << Utf8(c.key.substr(0, 40)) << "'");
        OfferNewVersion(L"work.zip");
        LeaveEarlierUnpackFolder();
        // Replaces the good key from the constructor. OfferNewVersion has put a matching package
        // and signature on the server, so the key is the one thing that can cause the refusal.
        context.Store().toolConfig.SetValue(kSectionUpdate, kKeyPublicKey, c.key);
        const Outcome outcome = Run(IDYES);
        // A single event also means that no failed fetch was reported before the refusal.
        EXPECT_EQ((Events{{kEventUpdatePackageRefused, PackageUrl()}}), outcome.events) << "said once";
        ExpectRefused(outcome, c.reason);
        // The reason has to name the setting, so that the user can tell which entry of the
        // configuration is meant.
        EXPECT_NE(std::wstring::npos, outcome.details.back().find(L"[Update] PublicKey"));
        DeleteTree(UnpackFolder());
    }
}

TEST_F(UpdateCheck, UnpackFolderThatCannotBeEmptiedStopsTheHandOverWithAReason)
{
    OfferNewVersion(L"work.zip");
    LeaveEarlierUnpackFolder();
    // Open without leave to delete it: the stale file cannot go.
    UniqueFileHandle held(::CreateFileW((UnpackFolder() + L"earlier.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);

    const Outcome outcome = Run(IDYES);
    held.reset();

    // The stop comes after the user's Yes, so the accepted status is there but not the one for a
    // started updater.
    EXPECT_EQ(kAccepted, outcome.statuses);
    ASSERT_EQ(1u, outcome.events.size());
    EXPECT_EQ(kEventUpdateNotice, outcome.events[0].first);
    EXPECT_EQ(L"更新已停止：无法清空解压文件夹 " + context.Certificate().RenewerFolder(), outcome.events[0].second);
    EXPECT_FALSE(FileExists(UnpackFolder() + L"readme.txt")) << "nothing unpacked beside the stale file";
    ExpectNoUpdater();
}

// The link leads out of the unpack folder to a file of the user's. Emptying the folder may remove
// the link itself but must not go through it and delete what lies behind.
TEST_F(UpdateCheck, LinkInTheUnpackFolderIsNeverFollowed)
{
    OfferNewVersion(L"work.zip");
    LeaveEarlierUnpackFolder();
    ASSERT_TRUE(::CreateDirectoryW((tool / L"mine").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(tool / L"mine\\photo.jpg", "the user's own"));
    ASSERT_TRUE(MakeFolderLink(UnpackFolder() + L"link", tool / L"mine"));

    const Outcome outcome = Run(IDYES);

    // Checked before the two outcomes are told apart, because the user's file must survive in
    // both.
    EXPECT_EQ("the user's own", ReadFileBytes(tool / L"mine\\photo.jpg"));
    // Windows removes the link and goes on; Wine cannot remove a host link, so the update stops.
    if (outcome.statuses == kHandedOver) {
        EXPECT_FALSE(FileExists(UnpackFolder() + L"link"));
    } else {
        EXPECT_EQ(kAccepted, outcome.statuses);
        ASSERT_EQ(1u, outcome.events.size());
        EXPECT_EQ(kEventUpdateNotice, outcome.events[0].first);
        ExpectNoUpdater();
    }
}

TEST_F(UpdateCheck, ShowsTheVersionTheUpdaterRefusedOnce)
{
    const std::wstring line = L"新版本 2.0 启动后立即退出（退出码 3），已恢复原版本";
    const std::wstring record = tool / L"temp\\RenewerRefused.txt";
    ASSERT_TRUE(WriteFileBytes(record, std::string(reinterpret_cast<const char*>(line.data()),
                                                   line.size() * sizeof(wchar_t))));
    // Without an UpdatePath nothing is fetched, so the notice is the one event this run can be
    // expected to raise.
    Configure(L"", L"1.0", L"1");

    // The order matters: the first run shows the line and removes the record, and the second then
    // has nothing left to show.
    EXPECT_EQ((Events{{kEventUpdateNotice, line}}), Run(IDNO).events);
    EXPECT_FALSE(FileExists(record));
    EXPECT_TRUE(Run(IDNO).events.empty());
}

TEST_F(UpdateCheck, YesWithoutAPackageStartsNothingAndLeavesTheUnpackFolder)
{
    // Null leaves both package and signature off the server, while version.ini still offers 2.0,
    // so the question is asked and the fetch after Yes fails.
    OfferNewVersion(nullptr);
    LeaveEarlierUnpackFolder();
    const Outcome outcome = Run(IDYES);
    EXPECT_EQ(kAccepted, outcome.statuses);
    // Just the package's address is reported: no second failure for the signature and no refusal,
    // since there is no package to judge.
    EXPECT_EQ((Events{{kEventUpdateFileFetchFailed, served.Url(L"VYR3DownloadTool.zip")}}), outcome.events);
    EXPECT_TRUE(FileExists(UnpackFolder() + L"earlier.txt"));
    EXPECT_FALSE(FileExists(VersionCopy()));
    ExpectNoUpdater();
}

// Signed as it is, so only the unpacking refuses it.
TEST_F(UpdateCheck, YesWithADamagedPackageStartsNothing)
{
    // Its signature is valid, so this run passes the signature check and gets as far as unpacking.
    // The event is therefore kEventUpdateNotice and not the kEventUpdatePackageRefused of a bad
    // signature.
    OfferNewVersion(L"damaged.zip");
    const Outcome outcome = Run(IDYES);
    EXPECT_EQ(kAccepted, outcome.statuses);
    // After the user's Yes no failure ends without a word.
    ASSERT_EQ(1u, outcome.events.size());
    EXPECT_EQ(std::make_pair(static_cast<int>(kEventUpdateNotice), L"更新已停止：无法解压更新包 " + PackageUrl()),
              outcome.events[0]);
    EXPECT_EQ(0u, outcome.details[0].find(L"原因：")) << Utf8(outcome.details[0]);
    EXPECT_NE(std::wstring::npos, outcome.details[0].find(L"VYR3DownloadTool.zip")) << Utf8(outcome.details[0]);
    // Unlike a refused package, whose copy is deleted, this one stays, and it must be byte for
    // byte what the server sent.
    EXPECT_EQ(ReadFileBytes(PackageFixture(L"damaged.zip")), ReadFileBytes(PackageCopy()))
        << "the package that failed to unpack stays";
    EXPECT_FALSE(FileExists(VersionCopy()));
    ExpectNoUpdater();
}

// Someone emptied the tool's folder of its temp folder while it runs: the
// check makes it again, and a package that cannot be stored says why.
TEST_F(UpdateCheck, MakesTheTemporaryFolderAgainAndNamesAPackageItCannotStore)
{
    OfferNewVersion(L"work.zip");
    DeleteTree(tool / L"temp");
    ASSERT_FALSE(FileExists(tool / L"temp"));
    // Answering No ends this run before any package is fetched, yet it needs the temp folder for
    // version.ini. That makes the folder exist again for the directory created below.
    const Outcome offered = Run(IDNO);
    EXPECT_EQ(1u, offered.questions.size()) << "the version file was fetched into a temp folder made again";

    // A folder where the package's copy would go: the file cannot be made.
    ASSERT_TRUE(::CreateDirectoryW(PackageCopy().c_str(), nullptr));
    const Outcome outcome = Run(IDYES);
    ::RemoveDirectoryW(PackageCopy().c_str());
    EXPECT_EQ(kAccepted, outcome.statuses);
    ASSERT_EQ(1u, outcome.events.size());
    // The server has the package, but the event is the same as for a failed fetch; the detail that
    // begins with the reason prefix is what tells the user more.
    EXPECT_EQ(std::make_pair(static_cast<int>(kEventUpdateFileFetchFailed), PackageUrl()), outcome.events[0]);
    EXPECT_EQ(0u, outcome.details[0].find(L"原因：")) << Utf8(outcome.details[0]);
    ExpectNoUpdater();
}

}  // namespace
