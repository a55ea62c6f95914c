/*
 * Tests two parts of the framework directly, without loading Plugin.dll: how the builder resolves
 * paths written in a configuration file, and how the bundle container keys, shares and unloads
 * libraries. The path tests open a real file through the content provider and move the current
 * directory to show when it counts. The container tests use a subclass whose delegates log each
 * load attempt and each destruction, so that order and number can be compared.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ConfigFiles.h"
#include "Plugin/C_PiBundleContainer.h"
#include "Plugin/C_PiPluginBuilder.h"
#include "Plugin/C_PiPluginXMLConfigFileContentProvider.h"
#include "ScratchFolder.h"

namespace {
std::wstring CurrentDirectory()
{
    // Zeroed, so a failed call yields an empty string.
    wchar_t buffer[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

// Sets the current directory for one test and puts the old one back.
class CurrentDirectoryScope {
public:
    // The old directory is read in the initializer list, before the body changes it.
    explicit CurrentDirectoryScope(const std::wstring& folder) : m_previous(CurrentDirectory())
    {
        ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentDirectoryScope() { ::SetCurrentDirectoryW(m_previous.c_str()); }

private:
    std::wstring m_previous;
};

// Remembers which paths its bundles were loaded from and in which order
// they were destroyed.
class C_WatchedBundleContainer : public C_PiBundleContainer {
public:
    struct Delegate : C_PiBundleDelegate {
        explicit Delegate(C_WatchedBundleContainer& owner) : owner(owner) {}
        bool LoadBundle(const wchar_t* path) override
        {
            // Noted before the real load, so failed attempts are logged too.
            loadedFrom = path;
            owner.loads.push_back(path);
            return C_PiBundleDelegate::LoadBundle(path);
        }
        C_WatchedBundleContainer& owner;
        std::wstring loadedFrom;
    };

    // Must happen here: once the base destructor runs, virtual calls no longer reach
    // DestroyDelegate below, and the two logs are gone.
    ~C_WatchedBundleContainer() override { UnloadAll(); }
    C_PiBundleDelegate* CreateDelegate() override { return new Delegate(*this); }
    void DestroyDelegate(C_PiBundleDelegate* delegate) override
    {
        // The path is copied out before the base class disposes of the delegate. The cast holds
        // because CreateDelegate makes nothing but Delegate objects.
        destroyed.push_back(static_cast<Delegate*>(delegate)->loadedFrom);
        C_PiBundleContainer::DestroyDelegate(delegate);
    }

    std::vector<std::wstring> loads;
    std::vector<std::wstring> destroyed;
};
}  // namespace

TEST(ResolvePath, ResolvesAgainstTheFileFolderAndLeavesTheCurrentDirectory)
{
    ScratchFolder folder;
    ASSERT_TRUE(::CreateDirectoryW((folder / L"a").c_str(), nullptr));
    ASSERT_TRUE(WriteUtf8Xml(folder / L"a\\plugins.xml", L"<File Version=\"1\"/>"));
    C_PiPluginXMLConfigFileContentProvider provider;
    ASSERT_TRUE(provider.Open((folder / L"a\\plugins.xml").c_str()));

    ScratchFolder elsewhere;
    // Declared after both folders, so it is destroyed first; Windows does not remove a directory
    // that is still some process's current one.
    CurrentDirectoryScope cwd(elsewhere.Path());
    const std::wstring before = CurrentDirectory();
    // 2 + 300 + 4 = 306 characters, more than MAX_PATH (260). Such a path is expected back
    // unchanged rather than cut or emptied.
    const std::wstring tooLong = L"x\\" + std::wstring(300, L'y') + L".dll";
    struct Case {
        const wchar_t* path;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"more.xml", folder / L"a\\more.xml"},
        {L"plugins\\Foliofetch.dll", folder / L"a\\plugins\\Foliofetch.dll"},
        {L"..\\up.dll", folder / L"up.dll"},
        {L"C:\\absolute\\b.dll", L"C:\\absolute\\b.dll"},
        {L"C:/absolute/./c.dll", L"C:\\absolute\\c.dll"},
        {tooLong.c_str(), tooLong},
        {L"", L""},
        {nullptr, L""},
    };
    C_PiPluginBuilder builder;
    for (const Case& c : cases) {
        EXPECT_EQ(builder.ResolvePath(&provider, c.path), c.expected);
        EXPECT_EQ(CurrentDirectory(), before);
    }
}

TEST(ResolvePath, FileWithoutFolderResolvesAgainstTheCurrentDirectory)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteUtf8Xml(folder / L"plugins.xml", L"<File Version=\"1\"/>"));
    CurrentDirectoryScope cwd(folder.Path());
    C_PiPluginXMLConfigFileContentProvider provider;
    // Opened by its bare name, so the provider's path holds no folder to resolve against.
    ASSERT_TRUE(provider.Open(L"plugins.xml"));
    C_PiPluginBuilder builder;
    EXPECT_EQ(builder.ResolvePath(&provider, L"more.xml"), folder / L"more.xml");
}

TEST(BundleContainer, KeysAreUpperCasedPathsAndFailuresAreKept)
{
    ScratchFolder folder;
    const std::wstring missing = folder / L"Bündel.dll";
    std::wstring upper = missing;
    ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // Makes sure the upper-casing covers "ü" as well, or the comparison with the logged path below
    // would prove less.
    ASSERT_NE(upper.find(L"BÜNDEL.DLL"), std::wstring::npos);

    C_WatchedBundleContainer bundles;
    EXPECT_EQ(bundles.GetOrLoadBundle(missing.c_str()), nullptr);
    // Differs from the first path in letter case alone, so it meets the failure already kept under
    // the same key. The empty and null paths below add no load attempt either.
    EXPECT_EQ(bundles.GetOrLoadBundle((folder / L"bündel.DLL").c_str()), nullptr);
    EXPECT_EQ(bundles.GetOrLoadBundle(L""), nullptr);
    EXPECT_EQ(bundles.GetOrLoadBundle(nullptr), nullptr);
    EXPECT_EQ(bundles.loads, std::vector<std::wstring>{upper}) << "one attempt, with the upper-cased path";
}

TEST(BundleContainer, SharesOneLoadAndUnloadsInKeyOrder)
{
    const std::wstring a = TestProgramDirectory() + L"PluginRecorderA.dll";
    const std::wstring b = TestProgramDirectory() + L"PluginRecorderB.dll";
    std::wstring lowerA = a;
    for (wchar_t& c : lowerA) c = towlower(c);

    C_WatchedBundleContainer bundles;
    // B is loaded before A, so that load order and key order differ. The log of loads is then B,
    // A, and the expected destruction order is loads[1], loads[0].
    I_PiBundle* bundleB = bundles.GetOrLoadBundle(b.c_str());
    I_PiBundle* bundleA = bundles.GetOrLoadBundle(a.c_str());
    ASSERT_NE(bundleA, nullptr);
    ASSERT_NE(bundleB, nullptr);
    EXPECT_EQ(bundles.GetOrLoadBundle(lowerA.c_str()), bundleA);
    // The lower-cased path caused no third load; the check also guards the two indexes used below.
    ASSERT_EQ(bundles.loads.size(), 2u);

    bundles.UnloadAll();
    EXPECT_EQ(bundles.destroyed, (std::vector<std::wstring>{bundles.loads[1], bundles.loads[0]}));
    EXPECT_EQ(::GetModuleHandleW(L"PluginRecorderA.dll"), nullptr);
    EXPECT_EQ(::GetModuleHandleW(L"PluginRecorderB.dll"), nullptr);
}
