/*
 * Tests the facade from the outside: how the library's export hands it out, what its lookups
 * answer before and after Initialize, and which message an unusable file produces. An empty or
 * null path makes Initialize return false, whereas a file that cannot be used is reported in a
 * message and the call still returns true. The lookup tests build a small configuration and probe
 * it with matching, wrongly cased, unknown and null ids.
 */
#include "FrameworkTest.h"

using FacadeTest = FrameworkTest;

TEST_F(FacadeTest, ServiceInstanceAnswersOnlyTheHostsServiceId)
{
    // GetModuleHandleW does not load anything, so Plugin.dll has to be in the process already. It
    // takes no reference either, so nothing is freed here.
    HMODULE module = ::GetModuleHandleW(L"Plugin.dll");
    ASSERT_NE(module, nullptr);
    auto getService = reinterpret_cast<GetServiceInstanceFn>(
        reinterpret_cast<void*>(::GetProcAddress(module, kGetServiceInstanceExport)));
    ASSERT_NE(getService, nullptr);

    void* service = nullptr;
    EXPECT_EQ(getService(L"I_PiPluginFacade@VYR3DownloadTool", &service), 1);
    EXPECT_EQ(service, m_facade);

    // The id has to match as a whole and in case: the variants differ only in case, lack the part
    // after the @ sign or name another service.
    const wchar_t* refused[] = {L"i_pipluginfacade@vyr3downloadtool", L"I_PiPluginFacade@VYR3DOWNLOADTOOL",
                                L"I_PiBundle", L"I_PiPluginFacade", L"", nullptr};
    for (const wchar_t* id : refused) {
        // A marker other than null, so that a refusal which cleared the output would be noticed
        // too.
        void* untouched = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(getService(id, &untouched), 0);
        EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1234));
    }
}

TEST_F(FacadeTest, LookupsAreEmptyBeforeInitializeAndAfterARefusedOne)
{
    EXPECT_EQ(m_facade->GetExtensionPointCount(), 0u);
    // Nothing has been built yet, so index 0 is already past the end, which gives null.
    EXPECT_EQ(m_facade->GetExtensionPointAt(0), nullptr);
    EXPECT_EQ(m_facade->FindExtensionPoint(L"I_PbRecorder"), nullptr);
    EXPECT_EQ(m_facade->FindPlugin(L"I_PbRecorder", L"Alpha"), nullptr);

    EXPECT_FALSE(m_facade->Initialize(L""));
    EXPECT_FALSE(m_facade->Initialize(nullptr));
    EXPECT_EQ(m_facade->GetExtensionPointCount(), 0u);
}

TEST_F(FacadeTest, UnreadableFilesAreReportedAndTheHostGoesOn)
{
    struct Case {
        const char* content;  // null: no file at all
        const wchar_t* message;
    };
    // The first three cannot be parsed or opened: no file, plain text and an unclosed
    // ExtensionPoint. The last two are well-formed, but one root is spelled file and the other has
    // no Version, which gives the second message.
    const Case cases[] = {
        {nullptr, L"Can not load plugin file:\n"},
        {"plain text, not XML", L"Can not load plugin file:\n"},
        {"<File Version=\"1\"><ExtensionPoint ID=\"X\"></File>", L"Can not load plugin file:\n"},
        {"<file Version=\"1.0\"/>", L"Illegal plugin file format:\n"},
        {"<File><ExtensionPoint ID=\"X\"/></File>", L"Illegal plugin file format:\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own name, config0.xml to config4.xml, so no case finds
        // the content of another.
        std::wstring path = m_folder / (L"config" + std::to_wstring(number++) + L".xml");
        if (c.content != nullptr) {
            ASSERT_TRUE(WriteFileBytes(path, c.content));
        }
        bool result = false;
        EXPECT_EQ(InitializeAnswering(path, &result), std::vector<std::wstring>{c.message + path});
        EXPECT_TRUE(result);
        EXPECT_EQ(m_facade->GetExtensionPointCount(), 0u);
    }
}

TEST_F(FacadeTest, EmptyFileWithEmptyVersionIsReadSilently)
{
    // Version has to be present but may be empty; a File element without it is refused as illegal
    // in the test above.
    std::wstring path = WriteConfig(L"plugins.xml", L"<File Version=\"\"></File>");
    bool result = false;
    EXPECT_EQ(InitializeAnswering(path, &result), std::vector<std::wstring>{});
    EXPECT_TRUE(result);
    EXPECT_EQ(m_facade->GetExtensionPointCount(), 0u);
}

TEST_F(FacadeTest, ReadsTheConfigurationLaidBesideTheProgram)
{
    bool result = false;
    // The content is left open here: the file only has to be read without any message.
    EXPECT_EQ(InitializeAnswering(DistDirectory() + L"PluginConfig.xml", &result), std::vector<std::wstring>{});
    EXPECT_TRUE(result);
}

TEST_F(FacadeTest, FindsExtensionPointsAndPluginsByExactIds)
{
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="{A}"/>
    <Plugin ID="Beta" Bundle="{A}"/>
  </ExtensionPoint>
  <ExtensionPoint ID="I_PbOther">
    <Plugin ID="Gamma" Bundle="{B}"/>
  </ExtensionPoint>
</File>)");
    ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});

    EXPECT_EQ(ExtensionPointIds(), (std::vector<std::wstring>{L"I_PbRecorder", L"I_PbOther"}));
    EXPECT_EQ(m_facade->GetExtensionPointAt(2), nullptr);
    I_PiExtensionPoint* point = m_facade->FindExtensionPoint(L"I_PbRecorder");
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->GetPluginCount(), 2u);
    EXPECT_STREQ(point->GetPluginAt(0)->GetPluginID(), L"Alpha");
    EXPECT_STREQ(point->GetPluginAt(1)->GetPluginID(), L"Beta");
    EXPECT_EQ(point->GetPluginAt(2), nullptr);
    // Looking up by id and by index leads to the same object.
    EXPECT_EQ(point->FindPlugin(L"Beta"), point->GetPluginAt(1));
    EXPECT_EQ(point->FindPlugin(L""), nullptr);
    EXPECT_EQ(point->FindPlugin(nullptr), nullptr);

    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha");
    EXPECT_EQ(PluginName(L"I_PbOther", L"Gamma"), L"B.Gamma");
    // Ids are compared with case on both levels, and a null id finds nothing instead of failing.
    EXPECT_EQ(m_facade->FindPlugin(L"I_PbRecorder", L"alpha"), nullptr);
    EXPECT_EQ(m_facade->FindPlugin(L"i_pbrecorder", L"Alpha"), nullptr);
    EXPECT_EQ(m_facade->FindPlugin(L"I_PbDeviceConnecter", L"DeviceConnecter"), nullptr);
    EXPECT_EQ(m_facade->FindPlugin(L"I_PbRecorder", nullptr), nullptr);
    EXPECT_EQ(m_facade->FindPlugin(nullptr, L"Alpha"), nullptr);
    EXPECT_EQ(m_facade->FindExtensionPoint(L"i_pbrecorder"), nullptr);
    // The plug-in gives back the very facade that was handed to it during Initialize.
    EXPECT_EQ(m_facade->FindPlugin(L"I_PbRecorder", L"Alpha")->GetFacade(), m_facade);
}
