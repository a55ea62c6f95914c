// The contract names no calling convention for GetServiceInstance, so a
// bundle may export it as __stdcall (as ours do) or as a plain __cdecl
// function by the same name. On i686 the two differ in who removes the
// arguments; both must load, through the framework and through a host's own
// delegate, without the caller's stack pointer moving.
#include "FrameworkTest.h"

#include <algorithm>

#include "RecorderService.h"
#include "Utf8.h"

using BundleConventionsTest = FrameworkTest;

namespace {
const wchar_t* const kConventions[] = {L"Stdcall", L"Cdecl"};

std::wstring ConventionBundle(const std::wstring& convention)
{
    return BundlePath((L"PluginRecorder" + convention + L".dll").c_str());
}
}  // namespace

TEST_F(BundleConventionsTest, BundlesOfEitherConventionLoadThroughTheConfiguration)
{
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="{bin}PluginRecorderCdecl.dll"/>
    <Plugin ID="Beta" Bundle="{bin}PluginRecorderStdcall.dll"/>
  </ExtensionPoint>
  <ExtensionPoint ID="I_PbOther">
    <Plugin ID="Gamma" Bundle="{bin}PluginRecorderStdcall.dll"/>
  </ExtensionPoint>
</File>)");
    // Several rounds: a stack pointer left off by a call would break the
    // framework within the first ones.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ClearJournal();
        if (round > 0) {
            ASSERT_TRUE(m_framework.Load((DistDirectory() + L"Plugin.dll").c_str(), kPluginFacadeServiceId));
            m_facade = m_framework.Get();
        }
        ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
        EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"Cdecl.Alpha");
        EXPECT_EQ(PluginName(L"I_PbRecorder", L"Beta"), L"Stdcall.Beta");
        EXPECT_EQ(PluginName(L"I_PbOther", L"Gamma"), L"Stdcall.Gamma");
        EXPECT_EQ(Journal(), (std::vector<std::wstring>{L"Cdecl.Alpha SetFacade", L"Stdcall.Beta SetFacade",
                                                        L"Stdcall.Gamma SetFacade"}));
        ClearJournal();
        UnloadFramework();
        std::vector<std::wstring> unloaded = Journal();
        std::sort(unloaded.begin(), unloaded.end());
        EXPECT_EQ(unloaded, (std::vector<std::wstring>{L"Cdecl unload", L"Stdcall unload"}));
        EXPECT_FALSE(IsLoaded(L"PluginRecorderCdecl.dll"));
        EXPECT_FALSE(IsLoaded(L"PluginRecorderStdcall.dll"));
    }
}

// The delegate a host loads the framework with (the tool's start-up, the
// book plug-in's hosts) calls the export the same way.
TEST(BundleConventions, AHostsDelegateServesBundlesOfEitherConvention)
{
    for (const wchar_t* convention : kConventions) {
        SCOPED_TRACE(Utf8(convention));
        for (int round = 0; round < 20; ++round) {
            T_ServiceDelegate<I_PiBundle> delegate;
            EXPECT_FALSE(delegate.Load(ConventionBundle(convention).c_str(), L"I_PiBundle ")) << "a wrong id";
            ASSERT_TRUE(delegate.Load(ConventionBundle(convention).c_str(), kBundleServiceId));
            ASSERT_NE(delegate.Get(), nullptr);
            ASSERT_EQ(delegate.Get()->GetPluginCount(), 3u);
            auto* recorder = dynamic_cast<I_PbRecorder*>(delegate.Get()->FindPlugin(L"I_PbRecorder", L"Alpha"));
            ASSERT_NE(recorder, nullptr);
            ASSERT_STREQ(recorder->BundleName(), convention);
        }
    }
}
