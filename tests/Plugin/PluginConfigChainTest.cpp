/*
 * Exercises how one configuration file leads to further ones through NextPluginFile: relative and
 * absolute names, folders with Chinese names, cycles, broken links and a chain nested in
 * ExtraConfig. The tests write files below the fixture's folder, initialize from one of them and
 * compare the messages with what was built. The order of the extension points shows at which place
 * in the document a chained file was read.
 */
#include "FrameworkTest.h"

#include "ConfigFiles.h"

using ConfigChainTest = FrameworkTest;

namespace {
std::wstring CurrentDirectory()
{
    // Zeroed, so the result is a terminated string even if the call writes nothing.
    wchar_t buffer[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}
}  // namespace

TEST_F(ConfigChainTest, ChainedFilesAreReadWhereTheyAreNamedWhateverTheCurrentDirectory)
{
    // CreateDirectoryW makes one level at a time, so the parent has to exist before bundles.
    ASSERT_TRUE(::CreateDirectoryW((m_folder / L"sub").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((m_folder / L"sub\\bundles").c_str(), nullptr));
    ASSERT_TRUE(CopyInto(BundlePath(L"PluginRecorderB.dll"), m_folder / L"sub\\bundles\\"));
    // The Bundle path is relative to sub, the folder of deep.xml itself, and not to the folder of
    // plugins.xml where the chain starts.
    WriteConfig(L"sub\\deep.xml", LR"(<File Version="2">
  <ExtensionPoint ID="Third"/>
  <ExtensionPoint ID="I_PbOther"><Plugin ID="Gamma" Bundle="bundles\PluginRecorderB.dll"/></ExtensionPoint>
</File>)");
    // This link is absolute, while plugins.xml names more.xml relatively, so both forms occur in
    // one chain.
    WriteConfig(L"more.xml", L"<File Version=\"\"><ExtensionPoint ID=\"Second\"/>"
                             L"<NextPluginFile>" + m_folder / L"sub\\deep.xml" + L"</NextPluginFile></File>",
                true);
    std::wstring path = WriteConfig(L"plugins.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"First\"/>"
                                                    L"<NextPluginFile>more.xml</NextPluginFile>"
                                                    L"<ExtensionPoint ID=\"Fourth\"/></File>");
    ScratchFolder elsewhere;
    const std::wstring original = CurrentDirectory();
    ASSERT_TRUE(::SetCurrentDirectoryW(elsewhere.Path().c_str()));
    // Read back from the system instead of using elsewhere.Path(), so that both sides of the later
    // comparison have the same spelling. The original directory is restored right after the call
    // because the setting belongs to the whole process and later tests would inherit it.
    const std::wstring before = CurrentDirectory();
    std::vector<std::wstring> boxes = InitializeAnswering(path);
    const std::wstring after = CurrentDirectory();
    ::SetCurrentDirectoryW(original.c_str());

    EXPECT_EQ(boxes, std::vector<std::wstring>{});
    EXPECT_EQ(after, before);
    // A chained file is read at the place of its NextPluginFile element: First, then Second from
    // more.xml, then Third and I_PbOther from deep.xml, and only then Fourth.
    EXPECT_EQ(ExtensionPointIds(),
              (std::vector<std::wstring>{L"First", L"Second", L"Third", L"I_PbOther", L"Fourth"}));
    EXPECT_EQ(PluginName(L"I_PbOther", L"Gamma"), L"B.Gamma");
}

TEST_F(ConfigChainTest, ChineseFolderWithUtf16FileAndRelativeBundle)
{
    const std::wstring folder = m_folder / L"点读笔插件\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyInto(BundlePath(L"PluginRecorderA.dll"), folder));
    // The bundle is given by its bare file name and lies next to this file, so the Chinese folder
    // name has to survive in the path to the XML file and in the path to the library.
    std::wstring path = WriteConfig(L"点读笔插件\\插件.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="PluginRecorderA.dll"><AdditionalInformation>课本点读</AdditionalInformation></Plugin>
  </ExtensionPoint>
</File>)", true);
    ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha");
    EXPECT_EQ(Journal(),
              (std::vector<std::wstring>{L"A.Alpha SetAdditionalInformation 课本点读", L"A.Alpha SetFacade"}));
}

TEST_F(ConfigChainTest, ChainsBackToAFileBeingReadAreRefusedAndTheWalkGoesOn)
{
    WriteConfig(L"b.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"B1\"/>"
                          L"<NextPluginFile>a.xml</NextPluginFile><NextPluginFile>b.xml</NextPluginFile>"
                          L"<ExtensionPoint ID=\"B2\"/></File>");
    std::wstring a = WriteConfig(L"a.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"A1\"/>"
                                           L"<NextPluginFile>B.XML</NextPluginFile>"
                                           L"<NextPluginFile>b.xml</NextPluginFile>"
                                           L"<ExtensionPoint ID=\"A2\"/></File>");
    const std::wstring refusedA = L"Can not load plugin file:\n" + a;
    const std::wstring refusedB = L"Can not load plugin file:\n" + m_folder / L"b.xml";
    bool result = false;
    // Only files still being read are refused. a.xml enters B.XML, which is refused a.xml and then
    // itself; the match ignores case, as B.XML and b.xml count as one file. Once it is finished,
    // the second link in a.xml reads it again and gives the same two messages, while B1 and B2 are
    // not added twice.
    EXPECT_EQ(InitializeAnswering(a, &result),
              (std::vector<std::wstring>{refusedA, refusedB, refusedA, refusedB}));
    EXPECT_TRUE(result);
    EXPECT_EQ(ExtensionPointIds(), (std::vector<std::wstring>{L"A1", L"B1", L"B2", L"A2"}));
}

TEST_F(ConfigChainTest, BrokenChainedFilesAreReportedAndTheWalkGoesOn)
{
    WriteConfig(L"illegal.xml", L"<file Version=\"1\"><ExtensionPoint ID=\"Never\"/></file>");
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="Before"/>
  <NextPluginFile></NextPluginFile>
  <NextPluginFile>missing.xml</NextPluginFile>
  <NextPluginFile>illegal.xml</NextPluginFile>
  <ExtensionPoint ID="After"/>
</File>)");
    // An empty link is reported with an empty path, not with the folder. illegal.xml is
    // well-formed XML, but its root is the lower-case file, hence the other message, and its
    // extension point Never is not taken over.
    EXPECT_EQ(InitializeAnswering(path), (std::vector<std::wstring>{
                                             L"Can not load plugin file:\n",
                                             L"Can not load plugin file:\n" + m_folder / L"missing.xml",
                                             L"Illegal plugin file format:\n" + m_folder / L"illegal.xml",
                                         }));
    EXPECT_EQ(ExtensionPointIds(), (std::vector<std::wstring>{L"Before", L"After"}));
}

TEST_F(ConfigChainTest, ChainInsideExtraConfigIsFollowedAndRepeatedExtensionPointsMerge)
{
    WriteConfig(L"more.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder"><Plugin ID="Beta" Bundle="{B}"/></ExtensionPoint>
</File>)");
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="{A}"><ExtraConfig><NextPluginFile>more.xml</NextPluginFile></ExtraConfig></Plugin>
  </ExtensionPoint>
</File>)");
    ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    // Both files name I_PbRecorder, yet one extension point results, holding Alpha from the first
    // file and Beta from the chained one.
    EXPECT_EQ(ExtensionPointIds(), std::vector<std::wstring>{L"I_PbRecorder"});
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha");
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Beta"), L"B.Beta");
}
