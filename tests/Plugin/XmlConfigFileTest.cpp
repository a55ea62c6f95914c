/*
 * Tests the XML content provider and its loader directly on files in a scratch folder, without the
 * facade. A test opens a document, takes the root and walks from node to node, holding them in
 * ProviderNode wrappers built from the provider and a raw node. The provider is declared before
 * the wrappers and is therefore destroyed after them. Two helpers do the walking: one gathers the
 * kinds of a whole subtree, the other finds the first child of one kind.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "ConfigFiles.h"
#include "Plugin/C_PiPluginConfigFileLoader.h"
#include "Plugin/C_PiPluginXMLConfigFileContentProvider.h"
#include "Plugin/ProviderNode.h"
#include "ScratchFolder.h"

namespace {
using Provider = C_PiPluginXMLConfigFileContentProvider;

// Gives the same path with forward slashes, for the tests on where the folder part ends.
std::wstring WithSlashes(std::wstring path) { return ReplaceAll(std::move(path), L"\\", L"/"); }

// The kinds of all nodes below the root, depth first in document order.
void CollectKinds(Provider& provider, ConfigNode node, std::vector<ConfigNodeKind>& kinds)
{
    ProviderNode child(&provider, provider.GetFirstChild(node));
    while (child) {
        // The kind is noted before the children are visited, so a parent stands ahead of its
        // subtree and its next sibling follows after it.
        kinds.push_back(provider.GetNodeKind(child.get()));
        CollectKinds(provider, child.get(), kinds);
        // The sibling is fetched while child still holds the current node; the move then replaces
        // that node.
        ProviderNode sibling(&provider, provider.GetNextSibling(child.get()));
        child = std::move(sibling);
    }
}

// The first child element of the node with the given name.
ProviderNode ChildNamed(Provider& provider, ConfigNode node, const wchar_t* kindName, ConfigNodeKind kind)
{
    // The search goes by kind; kindName serves only the failure message. If no child matches, the
    // loop ends with an empty wrapper, which is returned after a failed expectation that does not
    // stop the caller.
    ProviderNode child(&provider, provider.GetFirstChild(node));
    while (child && provider.GetNodeKind(child.get()) != kind) {
        ProviderNode sibling(&provider, provider.GetNextSibling(child.get()));
        child = std::move(sibling);
    }
    EXPECT_TRUE(child) << kindName;
    return child;
}
}  // namespace

TEST(XmlConfigFile, OpenRefusesWhatIsNoConfigurationDocument)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"text.xml", "this is not XML"));
    ASSERT_TRUE(WriteFileBytes(folder / L"empty.xml", ""));
    ASSERT_TRUE(WriteFileBytes(folder / L"broken.xml", "<File Version=\"1\"><ExtensionPoint></File>"));
    // The last path is the folder itself, which exists but is no document.
    const std::wstring paths[] = {folder / L"missing.xml", folder / L"text.xml", folder / L"empty.xml",
                                  folder / L"broken.xml", folder.Path()};
    for (const std::wstring& path : paths) {
        // A new provider for each path, so that no result depends on an earlier attempt.
        Provider provider;
        EXPECT_FALSE(provider.Open(path.c_str())) << std::string(path.begin(), path.end());
        EXPECT_EQ(provider.GetRootNode(), nullptr);
    }
    Provider provider;
    EXPECT_FALSE(provider.Open(L""));
    EXPECT_FALSE(provider.Open(nullptr));

    C_PiPluginConfigFileLoader loader;
    // The loader answers with null where Open would return false, and its release accepts that
    // null.
    EXPECT_EQ(loader.LoadFile(nullptr), nullptr);
    EXPECT_EQ(loader.LoadFile(L""), nullptr);
    EXPECT_EQ(loader.LoadFile((folder / L"text.xml").c_str()), nullptr);
    loader.ReleaseProvider(nullptr);
}

TEST(XmlConfigFile, RootIsFileWithVersionAttribute)
{
    struct Case {
        const wchar_t* xml;
        bool hasRoot;
    };
    // The names File and Version are compared with case, and an empty version is enough. In the
    // last case a proper File element lies inside Files, but only the document element can be the
    // root.
    const Case cases[] = {
        {L"<File Version=\"1.0\"/>", true},
        {L"<File Version=\"\"></File>", true},
        {L"<file Version=\"1.0\"/>", false},
        {L"<File version=\"1.0\"/>", false},
        {L"<File/>", false},
        {L"<Files Version=\"1\"><File Version=\"1\"/></Files>", false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteUtf8Xml(folder / L"plugins.xml", c.xml));
        C_PiPluginConfigFileLoader loader;
        std::unique_ptr<C_PiPluginConfigFileContentProvider> provider(loader.LoadFile((folder / L"plugins.xml").c_str()));
        // Loading and having a root are separate results: a well-formed document always yields a
        // provider here, even when GetRootNode then gives null.
        ASSERT_NE(provider, nullptr);
        ProviderNode root(provider.get(), provider->GetRootNode());
        EXPECT_EQ(static_cast<bool>(root), c.hasRoot) << std::string(c.xml, c.xml + wcslen(c.xml));
        if (root) {
            EXPECT_EQ(provider->GetNodeKind(root.get()), ConfigNodeKind::File);
        }
    }
}

TEST(XmlConfigFile, FolderEndsWithTheLastSeparatorOfThePath)
{
    ScratchFolder folder;
    ASSERT_TRUE(::CreateDirectoryW((folder / L"sub").c_str(), nullptr));
    ASSERT_TRUE(WriteUtf8Xml(folder / L"sub\\plugins.xml", L"<File Version=\"1\"/>"));
    struct Case {
        std::wstring path;
        std::wstring folder;
    };
    // The cut comes after the last separator of either kind and the rest stays as written, so the
    // third case ends in sub/ although backslashes come before it.
    const Case cases[] = {
        {folder / L"sub\\plugins.xml", folder / L"sub\\"},
        {WithSlashes(folder / L"sub\\plugins.xml"), WithSlashes(folder / L"sub\\")},
        {folder / L"sub/plugins.xml", folder / L"sub/"},
    };
    for (const Case& c : cases) {
        Provider provider;
        ASSERT_TRUE(provider.Open(c.path.c_str()));
        EXPECT_EQ(provider.GetFilePath(), c.path);
        EXPECT_EQ(provider.GetFolder(), c.folder);
    }

    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW((folder / L"sub").c_str()));
    Provider provider;
    // The result is kept and checked only after the directory has been put back, since a failing
    // ASSERT leaves the test at once and would leave the process in the scratch folder.
    bool opened = provider.Open(L"plugins.xml");
    ::SetCurrentDirectoryW(previous);
    ASSERT_TRUE(opened);
    // A path without a separator has an empty folder part; the current directory is not filled in.
    EXPECT_STREQ(provider.GetFolder(), L"");
}

TEST(XmlConfigFile, ReportsNodeKindsInDocumentOrder)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteUtf8Xml(folder / L"plugins.xml",
                             L"<File Version=\"1\"><!-- note -->"
                             L"<ExtensionPoint ID=\"E\"><Plugin ID=\"P\" Bundle=\"b.dll\">"
                             L"<AdditionalInformation>i</AdditionalInformation>"
                             L"<Collaboration ExtensionPointID=\"E\" PluginID=\"Q\"/>"
                             L"<ExtraConfig><Other/></ExtraConfig></Plugin></ExtensionPoint>"
                             L"<extensionpoint/><File Version=\"2\"/><NextPluginFile>more.xml</NextPluginFile>"
                             L"</File>"));
    Provider provider;
    ASSERT_TRUE(provider.Open((folder / L"plugins.xml").c_str()));
    ProviderNode root(&provider, provider.GetRootNode());
    ASSERT_TRUE(root);
    std::vector<ConfigNodeKind> kinds;
    CollectKinds(provider, root.get(), kinds);
    using K = ConfigNodeKind;
    // The root is not listed, as the walk starts with its children. Comments and texts count as
    // nodes of kind Other, and so do the lower-case extensionpoint and a File element that is not
    // the root.
    const std::vector<ConfigNodeKind> expected = {
        K::Other,  // comment
        K::ExtensionPoint, K::Plugin, K::AdditionalInformation, K::Other /* text */, K::Collaboration,
        K::ExtraConfig, K::Other /* Other */,
        K::Other /* extensionpoint */, K::Other /* nested File */, K::NextPluginFile, K::Other /* text */};
    EXPECT_EQ(kinds, expected);
}

TEST(XmlConfigFile, AttributesAndTextsReadAsWritten)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteUtf8Xml(folder / L"plugins.xml",
                             L"<File Version=\"\"><ExtensionPoint ID=\"I_PbTest\" Enable=\" 0\">"
                             L"<AdditionalInformation>  two  words \r\n</AdditionalInformation>"
                             L"<ExtraConfig>a<b>c</b>d</ExtraConfig></ExtensionPoint></File>"));
    Provider provider;
    ASSERT_TRUE(provider.Open((folder / L"plugins.xml").c_str()));
    ProviderNode root(&provider, provider.GetRootNode());
    ASSERT_TRUE(root);
    ProviderNode point = ChildNamed(provider, root.get(), L"ExtensionPoint", ConfigNodeKind::ExtensionPoint);
    ASSERT_TRUE(point);
    EXPECT_EQ(provider.GetAttribute(point.get(), L"ID"), L"I_PbTest");
    // The leading blank is kept, so whoever interprets the value has to deal with it.
    EXPECT_EQ(provider.GetAttribute(point.get(), L"Enable"), L" 0");
    // A wrongly cased, unknown, empty or null name gives an empty string. The caller cannot tell
    // this from an attribute that is present but empty, such as Version below.
    EXPECT_EQ(provider.GetAttribute(point.get(), L"id"), L"");
    EXPECT_EQ(provider.GetAttribute(point.get(), L"Missing"), L"");
    EXPECT_EQ(provider.GetAttribute(point.get(), L""), L"");
    EXPECT_EQ(provider.GetAttribute(point.get(), nullptr), L"");
    EXPECT_EQ(provider.GetAttribute(root.get(), L"Version"), L"");

    ProviderNode information = ChildNamed(provider, point.get(), L"AdditionalInformation",
                                          ConfigNodeKind::AdditionalInformation);
    ProviderNode text(&provider, provider.GetFirstChild(information.get()));
    ASSERT_TRUE(text);
    EXPECT_EQ(provider.GetAttribute(text.get(), L"ID"), L"") << "a text node has no attribute map";
    // XML parsers turn the line end \r\n into a single \n, while the blanks around and between the
    // words stay.
    EXPECT_EQ(provider.GetNodeText(information.get()), L"  two  words \n") << "white space is preserved";
    ProviderNode extra = ChildNamed(provider, point.get(), L"ExtraConfig", ConfigNodeKind::ExtraConfig);
    // The text of an element joins the texts of everything below it in document order: a, then c
    // from inside b, then d.
    EXPECT_EQ(provider.GetNodeText(extra.get()), L"acd");

    // Going up from the extension point leads back to the root, which is still recognized as File.
    ProviderNode parent(&provider, provider.GetParentNode(point.get()));
    EXPECT_EQ(provider.GetNodeKind(parent.get()), ConfigNodeKind::File);
}

TEST(XmlConfigFile, NullNodesAndClosedDocumentsGiveNothing)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteUtf8Xml(folder / L"plugins.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"E\"/></File>"));
    Provider provider;
    // No document has been opened at this point, so these calls must cope with a null node and an
    // empty provider at once.
    EXPECT_EQ(provider.GetParentNode(nullptr), nullptr);
    EXPECT_EQ(provider.GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(provider.GetNextSibling(nullptr), nullptr);
    EXPECT_EQ(provider.GetNodeKind(nullptr), ConfigNodeKind::Other);
    EXPECT_EQ(provider.GetNodeText(nullptr), L"");
    EXPECT_EQ(provider.GetAttribute(nullptr, L"ID"), L"");
    provider.ReleaseNode(nullptr);

    ASSERT_TRUE(provider.Open((folder / L"plugins.xml").c_str()));
    ProviderNode root(&provider, provider.GetRootNode());
    ASSERT_TRUE(root);
    // root keeps its node across Close and is destroyed only at the end of the test, so releasing
    // a node has to work on a closed provider as well.
    provider.Close();
    EXPECT_EQ(provider.GetRootNode(), nullptr);
    // After Close even a node that is still held gives no children and the kind Other.
    EXPECT_EQ(provider.GetFirstChild(root.get()), nullptr);
    EXPECT_EQ(provider.GetNodeKind(root.get()), ConfigNodeKind::Other);
}

TEST(XmlConfigFile, ReadsUtf16AndChineseFileNames)
{
    ScratchFolder folder;
    ASSERT_TRUE(::CreateDirectoryW((folder / L"插件配置").c_str(), nullptr));
    // Chinese characters occur in the folder, the file name and the attribute values, so both the
    // path and the UTF-16 content have to come through unchanged.
    std::wstring path = folder / L"插件配置\\配置.xml";
    ASSERT_TRUE(WriteUtf16Xml(path, L"<File Version=\"版本\"><ExtensionPoint ID=\"点读\"/></File>"));
    Provider provider;
    ASSERT_TRUE(provider.Open(path.c_str()));
    EXPECT_EQ(provider.GetFolder(), folder / L"插件配置\\");
    ProviderNode root(&provider, provider.GetRootNode());
    ASSERT_TRUE(root);
    EXPECT_EQ(provider.GetAttribute(root.get(), L"Version"), L"版本");
    ProviderNode point = ChildNamed(provider, root.get(), L"ExtensionPoint", ConfigNodeKind::ExtensionPoint);
    EXPECT_EQ(provider.GetAttribute(point.get(), L"ID"), L"点读");
}
