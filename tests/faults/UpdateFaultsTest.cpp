// The update check's downloads against a server that breaks off, stalls,
// redirects or answers oddly: only a whole good answer counts, and a
// package that did not arrive whole, or without the publisher's signature,
// never starts the updater.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MessageBoxes.h"
#include "ScratchFolder.h"
#include "tests/net/TestServers.h"
#include "tests/engine/RecordingWindow.h"
#include "tests/update/TestPublisher.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/WorkMessages.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/update/C_CheckToolNewVersionWork.h"
#include "tool/update/DownloadToFile.h"

namespace {

using Events = std::vector<std::pair<int, std::wstring>>;

// Bytes that are no text, long enough for every cut below to land inside.
std::string PackageBytes() {
    // Gives the same bytes on each call, so a test can check a download against a fresh call.
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
    return bytes;
}

class UpdateFaults : public testing::Test {
protected:
    UpdateFaults() : window(&context) {
        context.SetWindow(window.Handle());
        context.Certificate().Initialise(&context, tool.Path());
        C_ConfigFileMgr& config = context.Store().toolConfig;
        for (const wchar_t* key : {kKeyUpdatePath, kKeyAutoUpdate, kKeyPublicKey}) config.AddKey(kSectionUpdate, key);
        config.SetValue(kSectionUpdate, kKeyPublicKey, PublicKeyFixture(UpdatePackagesFolder(), L"publisher-key.txt"));
        config.AddKey(kSectionGeneral, kKeyVersion);
        config.AddKey(kSectionProxy, kKeyProxyUser);
        config.AddKey(kSectionProxy, kKeyProxyPassword);
        ::CopyFileW(PkiFile(L"client.p12").c_str(), (tool / L"ca.p12").c_str(), FALSE);
        WriteFileBytes(served.Path() + L"VYR3DownloadTool.zip", PackageBytes());
        WriteFileBytes(served.Path() + L"version.ini", "[General]\r\nVersion=2.0\r\n");
    }

    // The scripted server's answer `how` (a path prefix ending in "/") for a served file.
    std::wstring Url(const std::wstring& how, const std::wstring& name) const {
        // The prefix already ends in a slash, so the first character of the served path is
        // dropped. With a served path of /s1/, the prefix stall/30000/1500/ gives
        // /stall/30000/1500/s1/ and the name.
        return ScriptedUrl(L"/" + how + served.UrlPath().substr(1) + name);
    }

    // The window keeps its messages for the whole test, so the caller takes the count before its
    // action and passes it here. It must also pump the window first, or events still in the queue
    // are missed.
    Events EventsSince(size_t before) const {
        Events events;
        const std::vector<ReceivedMessage> received = window.Received(WM_WORK_EVENT);
        for (size_t i = before; i < received.size(); ++i) events.emplace_back(received[i].eventCode, received[i].eventText);
        return events;
    }

    // The window is built from the context's address, so the context is declared before it and, as
    // members go in reverse order, outlives it.
    ScratchFolder tool;
    ServedFolder served;
    C_ToolContext context;
    RecordingWindow window;
};

TEST_F(UpdateFaults, DownloadToFileTakesNoBrokenTransfer) {
    // The event is expected just where the status line itself is cut; a broken body or a status
    // 500 shows in the result alone. Those failures still leave a file behind, so its existence
    // does not mean success.
    struct Case {
        const wchar_t* how;
        bool result;
        bool event;
        bool fileMade;
    } cases[] = {
        {L"cutafter/30000/", false, false, true},
        {L"stall/30000/1500/", false, false, true},  // a stall that ends in a cut
        {L"headcut/10/", false, true, false},  // inside the status line
        {L"status/500/", false, false, true},
        {L"redirect/301/file/", true, false, true},
        {L"redirect/302/file/", true, false, true},
        {L"typed/text_html/", true, false, true},
    };
    const std::wstring local = tool / L"package.zip";
    for (const Case& c : cases) {
        const std::wstring url = Url(c.how, L"VYR3DownloadTool.zip");
        SCOPED_TRACE(testing::Message() << c.how);
        ::DeleteFileW(local.c_str());
        const size_t eventsBefore = window.Received(WM_WORK_EVENT).size();
        EXPECT_EQ(c.result, DownloadToFile(context, url, local));
        window.PumpFor(50);
        const Events expected = c.event ? Events{{kEventUpdateFileFetchFailed, url}} : Events{};
        EXPECT_EQ(expected, EventsSince(eventsBefore));
        EXPECT_EQ(c.fileMade, FileExists(local));
        if (c.result) {
            EXPECT_EQ(PackageBytes(), ReadFileBytes(local));
        }
    }
}

TEST_F(UpdateFaults, EmptyAnswerIsAnEmptyFile) {
    const std::wstring local = tool / L"empty.bin";
    // An answer of no bytes counts as whole, so a true result does not promise content. The empty
    // package in the next test gets past its download this way.
    EXPECT_TRUE(DownloadToFile(context, ScriptedUrl(L"/empty/empty.bin"), local));
    EXPECT_EQ("", ReadFileBytes(local));
}

// The user says yes, and the package breaks off on its way or is empty: the
// window stays open and no updater starts. A package that never came whole,
// or came without a signature (the empty one), leaves the earlier unpack
// folder untouched.
TEST_F(UpdateFaults, PackageBrokenOffStartsNoUpdater) {
    const std::wstring unpackFolder = tool / L"temp\\Renewer\\";
    ServedFolder emptyPackage;
    ASSERT_TRUE(WriteFileBytes(emptyPackage.Path() + L"version.ini", "[General]\r\nVersion=2.0\r\n"));
    ASSERT_TRUE(WriteFileBytes(emptyPackage.Path() + L"VYR3DownloadTool.zip", ""));
    struct Case {
        std::wstring updatePath;
        bool unpackFolderKept;
    } cases[] = {
        {Url(L"cutafter/30000/", L"version.ini"), true},
        {emptyPackage.Url(L"version.ini"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updatePath);
        ASSERT_TRUE(::CreateDirectoryW((tool / L"temp").c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(::CreateDirectoryW(unpackFolder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(WriteFileBytes(unpackFolder + L"earlier.txt", "earlier"));
        C_ConfigFileMgr& config = context.Store().toolConfig;
        config.SetValue(kSectionUpdate, kKeyUpdatePath, c.updatePath);
        config.SetValue(kSectionUpdate, kKeyAutoUpdate, L"1");
        config.SetValue(kSectionGeneral, kKeyVersion, L"1.0");

        const size_t statusesBefore = window.Received(WM_WORK_STATUS).size();
        std::vector<MessageBoxInfo> questions;
        {
            MessageBoxAnswerer answerer(IDYES);
            C_CheckToolNewVersionWork(&context).Execute();
            questions = answerer.Seen();
        }
        window.PumpFor(100);
        std::vector<LPARAM> statuses;
        const std::vector<ReceivedMessage> received = window.Received(WM_WORK_STATUS);
        for (size_t i = statusesBefore; i < received.size(); ++i) statuses.push_back(received[i].lParam);
        EXPECT_EQ(1u, questions.size()) << "the version file is small enough to arrive whole";
        EXPECT_EQ((std::vector<LPARAM>{kStatusUpdateCheckStarted, kStatusUpdateAccepted}), statuses);
        EXPECT_EQ(c.unpackFolderKept, FileExists(unpackFolder + L"earlier.txt"));
        EXPECT_FALSE(FileExists(tool / L"temp\\version.ini"));
    }
}

}  // namespace
