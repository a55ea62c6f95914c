// The start-up works read the two ini files beside the running program. The
// checks run in a copy of this test program placed beside the files.
#include "Processes.h"
#include "RecordingWindow.h"
#include "ScratchFolder.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/engine/WorkKind.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/NetSettings.h"
#include "tool/net/config/ProtectedSetting.h"

#include <gtest/gtest.h>

namespace {

// The text stops right after "PSW=" without a line end, because the test appends the protected
// password there. Keep that key last. Version carries a comment and AutoUpdate is empty, to take
// the value rules through the real works.
const char kToolIni[] =
    "[General]\r\nVersion=1.2.0 ;shipped\r\n"
    "[Update]\r\nUpdatePath=https://localhost/update/version.ini\r\nAutoUpdate=\r\n"
    "[Certificate]\r\nPassword=Pfx Secret\r\n"
    "[Proxy]\r\nProbeAddress=https://probe.example/\r\n"
    "[ProxyAuthorization]\r\nUser=reader\r\nPSW=";
const char kDownloaderIni[] = "[Server]\r\nURL=https://localhost/books/\r\n";
// The characters outside ASCII must survive protecting, the file and unprotecting. The file itself
// holds the protected form, so its own encoding does not matter.
const wchar_t kProxyPassword[] = L"pen \x5BC6\x7801";

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Each wide character is cut to one byte, which is right for ASCII alone; the protected form
// passed here meets that.
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// Runs both start-up works the way StartEngine does.
void RunStartWorks(C_ToolContext& context)
{
    // The context must be set first: without one, Create returns null and the Execute calls below
    // would go through a null pointer. Both works run here on the calling thread, one after the
    // other.
    C_WorkFactory::Instance().SetContext(&context);
    C_WorkFactory::Instance().Create(kLoadToolConfigWork)->Execute();
    C_WorkFactory::Instance().Create(kLoadConfigWork)->Execute();
}

// `childTest` goes into the gtest filter, so it must be the full name of a child test, DISABLED_
// included. It must also fit `withDownloaderIni`, since the child's expectations depend on which
// files exist.
struct FilesCase {
    const char* name;
    bool withDownloaderIni;
    const wchar_t* childTest;
};

class ConfigWorks : public testing::TestWithParam<FilesCase> {};

}  // namespace

// Disabled so that a normal run skips it: its expectations hold just when the program stands
// beside the ini files that the parent test writes.
TEST(ConfigWorksChild, DISABLED_ReadBothFiles)
{
    C_ToolContext context;
    RecordingWindow window(&context);
    // The window has to be known before the works run, because their status messages are posted to
    // it.
    context.SetWindow(window.Handle());
    RunStartWorks(context);

    const C_ConfigFileMgr& tool = context.Store().toolConfig;
    EXPECT_EQ(tool.GetValue(kSectionGeneral, kKeyVersion), L"1.2.0 ");
    EXPECT_EQ(tool.GetValue(kSectionUpdate, kKeyUpdatePath), L"https://localhost/update/version.ini");
    EXPECT_EQ(tool.GetValue(kSectionUpdate, kKeyAutoUpdate), L"");
    EXPECT_EQ(tool.GetValue(kSectionProxy, kKeyProxyUser), L"reader");
    // The value kept in memory is the plain password, although the file holds the protected form:
    // it is unprotected during loading.
    EXPECT_EQ(tool.GetValue(kSectionProxy, kKeyProxyPassword), kProxyPassword);
    EXPECT_EQ(context.Certificate().CertificatePassword(), L"Pfx Secret");
    EXPECT_EQ(ProxyProbeAddress(tool), L"https://probe.example/");
    EXPECT_EQ(context.Store().downloaderConfig.GetValue(kSectionServer, kKeyServerUrl), L"https://localhost/books/");
    ASSERT_TRUE(window.WaitFor(WM_WORK_STATUS, 1, 10000));
    // The first status received is that of the second work, so the tool configuration work reports
    // none before it.
    EXPECT_EQ(window.Received(WM_WORK_STATUS)[0].lParam, kStatusLoadConfigStarted);
}

TEST(ConfigWorksChild, DISABLED_DownloaderFileMissing)
{
    C_ToolContext context;
    RecordingWindow window(&context);
    context.SetWindow(window.Handle());
    RunStartWorks(context);

    // A missing downloader file leaves its value empty and stops neither work: the tool settings
    // are loaded and the status is still posted.
    EXPECT_EQ(context.Store().downloaderConfig.GetValue(kSectionServer, kKeyServerUrl), L"");
    EXPECT_EQ(context.Store().toolConfig.GetValue(kSectionProxy, kKeyProxyUser), L"reader");
    ASSERT_TRUE(window.WaitFor(WM_WORK_STATUS, 1, 10000));
    EXPECT_EQ(window.Received(WM_WORK_STATUS)[0].lParam, kStatusLoadConfigStarted);
}

TEST_P(ConfigWorks, ReadTheFilesBesideTheProgram)
{
    const FilesCase& param = GetParam();
    ScratchFolder folder;
    ASSERT_TRUE(CopyInto(OwnPath(), folder.Path()));
    // Protection is tied to the current user, so the text is made at run time. The child runs as
    // the same user and can read it back.
    const std::wstring protectedPassword = ProtectSetting(kProxyPassword);
    ASSERT_FALSE(protectedPassword.empty());
    ASSERT_TRUE(WriteFileBytes(folder / kToolConfigFileName, kToolIni + Narrow(protectedPassword) + "\r\n"));
    if (param.withDownloaderIni) {
        ASSERT_TRUE(WriteFileBytes(folder / kDownloaderConfigFileName, kDownloaderIni));
    }

    // Takes the file name after the last backslash, so "C:\\out\\tests.exe" becomes "tests.exe" in
    // the scratch folder.
    const std::wstring program = folder / OwnPath().substr(OwnPath().find_last_of(L'\\') + 1);
    ChildProcess child;
    // Started from another folder: the files are found beside the program.
    ASSERT_TRUE(child.Start(program,
                            std::wstring(L"--gtest_also_run_disabled_tests --gtest_filter=") + param.childTest,
                            TestProgramDirectory()));
    DWORD code = 1;
    ASSERT_TRUE(child.WaitForExit(60000, &code));
    // The child's failed expectations reach this process through its exit code alone: gtest ends
    // with 1 when a test fails.
    EXPECT_EQ(code, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigWorks,
    testing::Values(FilesCase{"Both", true, L"ConfigWorksChild.DISABLED_ReadBothFiles"},
                    FilesCase{"DownloaderMissing", false, L"ConfigWorksChild.DISABLED_DownloaderFileMissing"}),
    [](const testing::TestParamInfo<FilesCase>& info) { return info.param.name; });
