// The contract names no calling convention for GetServiceInstance, so a
// bundle may export it as __stdcall (as ours do) or as a plain __cdecl
// function by the same name. On i686 the two differ in who removes the
// arguments; both must load, through the framework and through a host's own
// delegate, without the caller's stack pointer moving.
#include "FrameworkTest.h"

#include <algorithm>

#include "RecorderService.h"
#include "Utf8.h"
#include "shared/plugin/ServiceExportCall.h"

using BundleConventionsTest = FrameworkTest;

namespace {
const wchar_t* const kConventions[] = {L"Stdcall", L"Cdecl"};

#if defined(__i386__)
using ExportCaller = int(__cdecl*)(GetServiceInstanceFn, const wchar_t*, void**);

// How far the stack pointer moved across a call of `caller` (0 when it is
// where it was): the measure is taken in assembly, where no compiler may
// mend a moved stack pointer from a frame pointer.
extern "C" __attribute__((naked, noinline)) int StackShiftAcross(ExportCaller, GetServiceInstanceFn, const wchar_t*,
                                                                  void**)
{
    __asm__(
        "pushl %ebx\n\t"
        "movl %esp, %ebx\n\t"
        "pushl 20(%ebx)\n\t"
        "pushl 16(%ebx)\n\t"
        "pushl 12(%ebx)\n\t"
        "call *8(%ebx)\n\t"
        "addl $12, %esp\n\t"
        "movl %esp, %eax\n\t"
        "subl %ebx, %eax\n\t"
        "movl %ebx, %esp\n\t"
        "popl %ebx\n\t"
        "ret\n\t");
}

// The same measure across the call a caller makes that takes every export
// for __stdcall: it leaves the two arguments to the export.
extern "C" __attribute__((naked, noinline)) int StackShiftAcrossAStdcallCall(GetServiceInstanceFn, const wchar_t*,
                                                                              void**)
{
    __asm__(
        "pushl %ebx\n\t"
        "movl %esp, %ebx\n\t"
        "pushl 16(%ebx)\n\t"
        "pushl 12(%ebx)\n\t"
        "call *8(%ebx)\n\t"
        "movl %esp, %eax\n\t"
        "subl %ebx, %eax\n\t"
        "movl %ebx, %esp\n\t"
        "popl %ebx\n\t"
        "ret\n\t");
}
#endif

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

#if defined(__i386__)
TEST(BundleConventions, TheExportCallKeepsTheCallersStackPointer)
{
    struct Case {
        const wchar_t* convention;
        int shiftAsStdcall;  // what a caller that assumes __stdcall is left with
    };
    for (const Case& c : {Case{L"Stdcall", 0}, Case{L"Cdecl", -8}}) {
        SCOPED_TRACE(Utf8(c.convention));
        const HMODULE module = ::LoadLibraryW(ConventionBundle(c.convention).c_str());
        ASSERT_NE(module, nullptr);
        const auto getService = reinterpret_cast<GetServiceInstanceFn>(
            reinterpret_cast<void*>(::GetProcAddress(module, kGetServiceInstanceExport)));
        ASSERT_NE(getService, nullptr);
        void* service = nullptr;
        EXPECT_EQ(StackShiftAcross(&CallGetServiceInstance, getService, kBundleServiceId, &service), 0);
        EXPECT_NE(service, nullptr);
        EXPECT_EQ(StackShiftAcross(&CallGetServiceInstance, getService, L"no such service", &service), 0);
        EXPECT_EQ(StackShiftAcrossAStdcallCall(getService, kBundleServiceId, &service), c.shiftAsStdcall)
            << "the hazard the call helper is for";
        ::FreeLibrary(module);
    }
}
#endif
