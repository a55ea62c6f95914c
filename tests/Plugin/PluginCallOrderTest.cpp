/*
 * Runs the framework over small XML configurations and compares the journal written by the
 * recording bundles with an exact call sequence. A test writes its files, initializes the facade
 * through the fixture, expects no messages and then reads the journal. The second test initializes
 * the same facade twice and clears the journal in between, so the later comparison sees only the
 * later calls.
 */
#include "FrameworkTest.h"

using CallOrderTest = FrameworkTest;

TEST_F(CallOrderTest, FacadeThenCollaboratorsForEachPluginAfterAllFilesAreRead)
{
    WriteConfig(L"devices.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbOther">
    <Plugin ID="Gamma" Bundle="{B}">
      <Collaboration ExtensionPointID="I_PbRecorder" PluginID="Beta"/>
    </Plugin>
  </ExtensionPoint>
</File>)");
    // Five collaborations are listed for Alpha but two lead to a call: PluginID Missing matches no
    // plug-in, one PluginID is empty and one entry has no ExtensionPointID. These three are
    // dropped without a message. Gamma is defined only in the chained devices.xml and can still be
    // handed over, because collaborators are resolved after the whole chain has been read.
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="{A}">
      <AdditionalInformation>信息 info</AdditionalInformation>
      <ExtraConfig><Port>8080</Port></ExtraConfig>
      <Collaboration ExtensionPointID="I_PbOther" PluginID="Gamma"/>
      <Collaboration ExtensionPointID="I_PbRecorder" PluginID="Missing"/>
      <Collaboration ExtensionPointID="I_PbRecorder" PluginID=""/>
      <Collaboration PluginID="Beta"/>
      <Collaboration ExtensionPointID="I_PbRecorder" PluginID="Beta"/>
    </Plugin>
    <Plugin ID="Beta" Bundle="{A}">
      <Collaboration ExtensionPointID="I_PbRecorder" PluginID="Alpha"/>
    </Plugin>
  </ExtensionPoint>
  <NextPluginFile>devices.xml</NextPluginFile>
</File>)");
    ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    // Alpha's settings arrive before the first SetFacade. The plug-ins then follow in the order
    // they were read, so Gamma from the chained file comes last.
    EXPECT_EQ(Journal(), (std::vector<std::wstring>{
                             L"A.Alpha SetAdditionalInformation 信息 info",
                             L"A.Alpha SetExtraConfig 8080",
                             L"A.Alpha SetFacade",
                             L"A.Alpha AddCollaborator B.Gamma",
                             L"A.Alpha AddCollaborator A.Beta",
                             L"A.Beta SetFacade",
                             L"A.Beta AddCollaborator A.Alpha",
                             L"B.Gamma SetFacade",
                             L"B.Gamma AddCollaborator A.Beta",
                         }));
}

TEST_F(CallOrderTest, SecondInitializeRepeatsTheSequenceForEveryPlugin)
{
    std::wstring first = WriteConfig(L"first.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="{A}"><Collaboration ExtensionPointID="I_PbOther" PluginID="Gamma"/></Plugin>
  </ExtensionPoint>
</File>)");
    std::wstring second = WriteConfig(L"second.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbOther">
    <Plugin ID="Gamma" Bundle="{B}"><AdditionalInformation>later</AdditionalInformation></Plugin>
  </ExtensionPoint>
  <ExtensionPoint ID="I_PbRecorder"><Plugin ID="Alpha" Bundle="{B}"/></ExtensionPoint>
</File>)");
    ASSERT_EQ(InitializeAnswering(first), std::vector<std::wstring>{});
    EXPECT_EQ(Journal(), std::vector<std::wstring>{L"A.Alpha SetFacade"});

    ClearJournal();
    ASSERT_EQ(InitializeAnswering(second), std::vector<std::wstring>{});
    // The collaboration remembered from first.xml finds Gamma once second.xml defines it. Alpha is
    // named again with bundle {B}, yet the plug-in from A stays in place.
    EXPECT_EQ(Journal(), (std::vector<std::wstring>{
                             L"B.Gamma SetAdditionalInformation later",
                             L"A.Alpha SetFacade",
                             L"A.Alpha AddCollaborator B.Gamma",
                             L"B.Gamma SetFacade",
                         }));
    EXPECT_EQ(ExtensionPointIds(), (std::vector<std::wstring>{L"I_PbRecorder", L"I_PbOther"}));
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha");

    EXPECT_FALSE(m_facade->Initialize(L""));
    EXPECT_EQ(m_facade->GetExtensionPointCount(), 2u) << "a refused call keeps what was built";
}
