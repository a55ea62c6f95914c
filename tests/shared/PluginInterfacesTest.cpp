/*
 * Checks how plug-in bundles are loaded from libraries and searched, and how the templates behind
 * them keep their data. The delegate tests load small test libraries, ask the bundle inside for
 * plug-ins and watch through the module list when a library is freed. The bundle and plug-in tests
 * work on local objects without a library. Pointers obtained from a delegate belong to its loaded
 * library and must not be used after the next Load or Unload.
 */
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "TestService.h"
#include "shared/plugin/T_BundleTemplate.h"
#include "shared/plugin/T_PluginTemplate.h"
#include "shared/plugin/T_ServiceDelegate.h"

namespace {
// The name is appended directly, so the directory has to end with a separator.
std::wstring TestLibrary(const wchar_t* name) { return TestProgramDirectory() + name; }

// GetModuleHandle does not add a reference, so asking does not keep the library loaded.
bool IsLoaded(const wchar_t* name) { return ::GetModuleHandleW(name) != nullptr; }

using BundleDelegate = T_ServiceDelegate<I_PiBundle>;

// The template supplies the rest of the interface; only the bundle name has to be added to make
// objects of it.
class C_LocalPlugin : public T_PluginTemplate<I_PbTestService> {
public:
    const wchar_t* BundleName() override { return L"local"; }
};
}  // namespace

TEST(ServiceDelegate, LoadsBundleAndFindsPluginsByBothIds)
{
    BundleDelegate delegate;
    ASSERT_TRUE(delegate.Load(TestLibrary(L"TestBundleA.dll").c_str(), L"I_PiBundle"));
    I_PiBundle* bundle = delegate.Get();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetPluginCount(), 2u);
    // Valid indexes are 0 and 1, so the count itself is the first one out of range and gives null.
    EXPECT_EQ(bundle->GetPluginAt(2), nullptr);

    I_PiPlugin* plugin = bundle->FindPlugin(L"I_PbTestService", L"First");
    ASSERT_NE(plugin, nullptr);
    auto* service = dynamic_cast<I_PbTestService*>(plugin);
    ASSERT_NE(service, nullptr) << "dynamic_cast across the DLL boundary";
    EXPECT_STREQ(service->BundleName(), L"A");

    // The plug-in id alone is not enough: the interface id must match too.
    EXPECT_EQ(bundle->FindPlugin(L"I_PbOther", L"First"), nullptr);
    // Ids are compared with case, so "first" does not find "First".
    EXPECT_EQ(bundle->FindPlugin(L"I_PbTestService", L"first"), nullptr);
    EXPECT_EQ(bundle->FindPlugin(L"", L"First"), nullptr);
    EXPECT_EQ(bundle->FindPlugin(L"I_PbTestService", nullptr), nullptr);
}

TEST(ServiceDelegate, RefusesWrongServiceIdsAndBadArguments)
{
    struct Case {
        const wchar_t* library;
        const wchar_t* serviceId;
    };
    // The cases below hold pointers into this string, so it must outlive them and stay unchanged.
    std::wstring a = TestLibrary(L"TestBundleA.dll");
    // The service id must match exactly: other case, a trailing space, an empty or a null id are
    // all refused. Null, empty and missing library paths have to fail the same way, without a
    // crash.
    const Case cases[] = {
        {a.c_str(), L"i_pibundle"},
        {a.c_str(), L"I_PiBundle "},
        {a.c_str(), L"I_PiPluginFacade@VYR3DownloadTool"},
        {a.c_str(), L""},
        {a.c_str(), nullptr},
        {L"", L"I_PiBundle"},
        {nullptr, L"I_PiBundle"},
        {L"C:\\no\\such\\library.dll", L"I_PiBundle"},
    };
    for (const Case& c : cases) {
        BundleDelegate delegate;
        EXPECT_FALSE(delegate.Load(c.library, c.serviceId))
            << (c.serviceId ? std::string(c.serviceId, c.serviceId + wcslen(c.serviceId)) : "null id");
        EXPECT_EQ(delegate.Get(), nullptr);
    }
}

TEST(ServiceDelegate, LibraryWithoutExportStaysLoadedUntilUnload)
{
    BundleDelegate delegate;
    EXPECT_FALSE(delegate.Load(TestLibrary(L"TestNoExport.dll").c_str(), L"I_PiBundle"));
    EXPECT_EQ(delegate.Get(), nullptr);
    // The library itself loads and only the search for its export fails. The delegate still holds
    // it, so a failed Load does not mean that nothing is loaded.
    EXPECT_TRUE(IsLoaded(L"TestNoExport.dll"));
    delegate.Unload();
    EXPECT_FALSE(IsLoaded(L"TestNoExport.dll"));
}

TEST(ServiceDelegate, SecondLoadFreesFirstLibraryAndFailedLoadLeavesItEmpty)
{
    BundleDelegate delegate;
    ASSERT_TRUE(delegate.Load(TestLibrary(L"TestBundleA.dll").c_str(), L"I_PiBundle"));
    ASSERT_TRUE(delegate.Load(TestLibrary(L"TestBundleB.dll").c_str(), L"I_PiBundle"));
    EXPECT_FALSE(IsLoaded(L"TestBundleA.dll"));
    // The bundle is fetched again with Get(), because a pointer kept from the first Load would
    // point into a freed library.
    EXPECT_STREQ(dynamic_cast<I_PbTestService*>(delegate.Get()->GetPluginAt(0))->BundleName(), L"B");

    EXPECT_FALSE(delegate.Load(TestLibrary(L"Missing.dll").c_str(), L"I_PiBundle"));
    // The old library is given up even when the new one cannot be loaded, so after a failure there
    // is no earlier bundle to fall back on.
    EXPECT_EQ(delegate.Get(), nullptr);
    EXPECT_FALSE(IsLoaded(L"TestBundleB.dll"));
}

TEST(ServiceDelegate, DestructorFreesLibrary)
{
    {
        BundleDelegate delegate;
        ASSERT_TRUE(delegate.Load(TestLibrary(L"TestBundleA.dll").c_str(), L"I_PiBundle"));
        EXPECT_TRUE(IsLoaded(L"TestBundleA.dll"));
    }
    EXPECT_FALSE(IsLoaded(L"TestBundleA.dll"));
}

TEST(BundleTemplate, AddRemoveKeepOrderAndIgnoreNull)
{
    // The bundle stores these addresses without owning the objects. Declared before it, they are
    // destroyed after it.
    C_LocalPlugin one, two, three;
    T_BundleTemplate<I_PiBundle> bundle;
    bundle.AddPlugin(&one);
    bundle.AddPlugin(nullptr);
    bundle.AddPlugin(&two);
    bundle.AddPlugin(&one);
    bundle.AddPlugin(&three);
    // Null is skipped but a repeated plug-in is kept, so the list is one, two, one, three.
    ASSERT_EQ(bundle.GetPluginCount(), 4u);

    bundle.RemovePlugin(&one);  // only the first entry
    bundle.RemovePlugin(nullptr);
    C_LocalPlugin absent;
    bundle.RemovePlugin(&absent);
    // Removing the first "one" leaves two, one, three. Null and a plug-in that is not in the list
    // change nothing.
    ASSERT_EQ(bundle.GetPluginCount(), 3u);
    EXPECT_EQ(bundle.GetPluginAt(0), &two);
    EXPECT_EQ(bundle.GetPluginAt(1), &one);
    EXPECT_EQ(bundle.GetPluginAt(2), &three);

    bundle.RemoveAllPlugins();
    EXPECT_EQ(bundle.GetPluginCount(), 0u);
    EXPECT_EQ(bundle.GetPluginAt(0), nullptr);
}

TEST(BundleTemplate, FindReturnsFirstMatchInListOrder)
{
    C_LocalPlugin first, second;
    first.SetInterfaceID(L"I_PbTestService");
    first.SetPluginID(L"Same");
    second.SetInterfaceID(L"I_PbTestService");
    second.SetPluginID(L"Same");
    T_BundleTemplate<I_PiBundle> bundle;
    bundle.AddPlugin(&first);
    bundle.AddPlugin(&second);
    // Both plug-ins carry the same two ids, so the order of adding decides and the second cannot
    // be found by id.
    EXPECT_EQ(bundle.FindPlugin(L"I_PbTestService", L"Same"), &first);
}

TEST(PluginTemplate, TextsKeepTheirValueWhenSetEmpty)
{
    C_LocalPlugin plugin;
    // Ids that were not set read as empty strings, not null, so callers can compare them directly.
    EXPECT_STREQ(plugin.GetInterfaceID(), L"");
    EXPECT_STREQ(plugin.GetPluginID(), L"");
    EXPECT_EQ(plugin.GetFacade(), nullptr);

    plugin.SetInterfaceID(L"I_PbTestService");
    // An empty or null text is ignored rather than stored, so an id once set can be replaced but
    // not cleared.
    plugin.SetInterfaceID(L"");
    plugin.SetInterfaceID(nullptr);
    plugin.SetPluginID(L"Id");
    plugin.SetPluginID(L"");
    plugin.SetAdditionalInformation(L"info");
    plugin.SetAdditionalInformation(L"");
    plugin.SetAdditionalInformation(nullptr);
    EXPECT_STREQ(plugin.GetInterfaceID(), L"I_PbTestService");
    EXPECT_STREQ(plugin.GetPluginID(), L"Id");
    EXPECT_EQ(plugin.AdditionalInformation(), L"info");

    // No object lives at this address. That works because the plug-in just stores the pointer and
    // the test just compares it.
    auto* facade = reinterpret_cast<I_PiPluginFacade*>(0x1000);
    plugin.SetFacade(facade);
    EXPECT_EQ(plugin.GetFacade(), facade);
}

TEST(PluginTemplate, CollaboratorsGoToOnCollaborator)
{
    // Overrides the hook that the template calls for each collaborator and notes the pointer it
    // was given.
    struct Recorder : C_LocalPlugin {
        std::vector<I_PiPlugin*> seen;
        void OnCollaborator(I_PiPlugin* p) override { seen.push_back(p); }
    } recorder;
    C_LocalPlugin other;
    // The call goes through the interface, as a caller that knows nothing of the concrete class
    // would make it.
    I_PiPlugin& asInterface = recorder;
    asInterface.AddCollaborator(&other);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0], &other);
}
