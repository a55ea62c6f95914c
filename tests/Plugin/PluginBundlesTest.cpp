/*
 * Checks how the framework turns the Plugin elements of a configuration into loaded bundles and
 * filed plug-ins. Each test writes a file, initializes the facade while message boxes are
 * answered, and compares the box texts, the filed plug-ins and the journal. The plug-in names
 * start with the bundle that served them, as in "A.Alpha", which shows which library won. Tests
 * about unloading clear the journal first, so that it holds just what the unload caused.
 */
#include "FrameworkTest.h"
#include "Utf8.h"

#include <cwctype>

using BundlesTest = FrameworkTest;

namespace {
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Must match the framework's message to the letter, line breaks included.
std::wstring RetrieveMessage(const std::wstring& extensionId, const std::wstring& pluginId, const std::wstring& bundle)
{
    return L"Can not retrieve plugin from bundle:\nExtension ID: " + extensionId + L"\nPlugin ID: " + pluginId +
           L"\nBundle: " + bundle;
}
}  // namespace

TEST_F(BundlesTest, BundlePathsDifferingInLetterCaseShareOneLibrary)
{
    // Alpha names the bundle as it is and Beta names it in lower case. Both must come from A, and
    // the unload must be logged once.
    std::wstring path = WriteConfig(L"plugins.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"I_PbRecorder\">"
                                                    L"<Plugin ID=\"Alpha\" Bundle=\"{A}\"/>"
                                                    L"<Plugin ID=\"Beta\" Bundle=\"" +
                                                        Lower(BundlePath(L"PluginRecorderA.dll")) +
                                                        L"\"/></ExtensionPoint></File>");
    ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha");
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Beta"), L"A.Beta");
    ClearJournal();
    UnloadFramework();
    EXPECT_EQ(Journal(), std::vector<std::wstring>{L"A unload"});
}

TEST_F(BundlesTest, BundlesThatCannotServeAreReportedForEveryPlugin)
{
    std::wstring notADll = m_folder / L"NotADll.dll";
    // Begins like an executable but has no valid headers, so the file exists and yet cannot be
    // loaded as a library.
    ASSERT_TRUE(WriteFileBytes(notADll, "MZ but nothing more"));
    struct Case {
        std::wstring bundle;  // as written in the file
        std::wstring shown;   // as resolved and shown
    };
    // A missing file, a file that is no library, a library without the export, a library that
    // serves a different service, and an empty path. Plugin.dll goes through FullPath because the
    // message shows the resolved path.
    const Case cases[] = {
        {L"{bin}NoSuchBundle.dll", BundlePath(L"NoSuchBundle.dll")},
        {notADll, notADll},
        {L"{bin}TestNoExport.dll", BundlePath(L"TestNoExport.dll")},
        {DistDirectory() + L"Plugin.dll", FullPath(DistDirectory() + L"Plugin.dll")},
        {L"", L""},
    };
    for (const Case& c : cases) {
        // Two plug-ins name the failing bundle, and a third entry repeats the ID Alpha with a
        // working one. As the first Alpha was never filed, its ID is still free and A can fill it.
        std::wstring path = WriteConfig(L"plugins.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"I_PbRecorder\">"
                                                        L"<Plugin ID=\"Alpha\" Bundle=\"" + c.bundle + L"\"/>"
                                                        L"<Plugin ID=\"Beta\" Bundle=\"" + c.bundle + L"\"/>"
                                                        L"<Plugin ID=\"Alpha\" Bundle=\"{A}\"/>"
                                                        L"</ExtensionPoint></File>");
        const std::wstring message = L"Can not create bundle:\n" + c.shown;
        // One box for each plug-in, not for each bundle, even though the container keeps a failed
        // load and does not try it again.
        EXPECT_EQ(InitializeAnswering(path), (std::vector<std::wstring>{message, message}));
        EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha") << "the build goes on";
    }
}

TEST_F(BundlesTest, PluginsTheBundleDoesNotOfferAreReported)
{
    std::wstring a = BundlePath(L"PluginRecorderA.dll");
    // Other tests find Gamma under I_PbOther, so here it is asked for under the wrong extension
    // point. Alpha under an empty ID is a mismatch of the same kind. The bundle itself loads,
    // hence the "retrieve" message and not the "create" one.
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Gamma" Bundle="{A}"><AdditionalInformation>lost</AdditionalInformation></Plugin>
    <Plugin ID="Delta" Bundle="{A}"/>
  </ExtensionPoint>
  <ExtensionPoint ID="">
    <Plugin ID="Alpha" Bundle="{A}"/>
  </ExtensionPoint>
</File>)");
    EXPECT_EQ(InitializeAnswering(path),
              (std::vector<std::wstring>{RetrieveMessage(L"I_PbRecorder", L"Gamma", a),
                                         RetrieveMessage(L"I_PbRecorder", L"Delta", a), RetrieveMessage(L"", L"Alpha", a)}));
    // The extension point with a valid ID stays although none of its plug-ins was filed; the one
    // with the empty ID is not listed.
    EXPECT_EQ(ExtensionPointIds(), std::vector<std::wstring>{L"I_PbRecorder"});
    EXPECT_EQ(m_facade->FindExtensionPoint(L"I_PbRecorder")->GetPluginCount(), 0u);
    EXPECT_TRUE(IsLoaded(L"PluginRecorderA.dll")) << "the bundle stays loaded";
    EXPECT_EQ(Journal(), std::vector<std::wstring>{}) << "no call reaches a plug-in that was not filed";
}

TEST_F(BundlesTest, RepeatedIdsMergeExtensionPointsAndKeepTheFirstPlugin)
{
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbRecorder"><Plugin ID="Alpha" Bundle="{A}"/></ExtensionPoint>
  <ExtensionPoint ID="I_PbOther"><Plugin ID="Gamma" Bundle="{B}"/></ExtensionPoint>
  <ExtensionPoint ID="I_PbRecorder">
    <Plugin ID="Alpha" Bundle="{B}"><AdditionalInformation>to the first</AdditionalInformation></Plugin>
    <Plugin ID="Beta" Bundle="{B}"/>
  </ExtensionPoint>
</File>)");
    EXPECT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    // The second I_PbRecorder element adds to the first and keeps its place in the order, so there
    // are two points, not three.
    EXPECT_EQ(ExtensionPointIds(), (std::vector<std::wstring>{L"I_PbRecorder", L"I_PbOther"}));
    // Alpha from A and Beta from B; the second Alpha is dropped.
    EXPECT_EQ(m_facade->FindExtensionPoint(L"I_PbRecorder")->GetPluginCount(), 2u);
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha"), L"A.Alpha");
    EXPECT_EQ(PluginName(L"I_PbRecorder", L"Beta"), L"B.Beta");
    // The information written under the dropped Alpha goes to the one filed first, from A. It is
    // the first line of the journal, ahead of any other logged call.
    EXPECT_EQ(Journal()[0], L"A.Alpha SetAdditionalInformation to the first");
}

TEST_F(BundlesTest, OnlyEnableZeroDisablesAnElementWithAllItHolds)
{
    // Found by its bare name because it lies beside plugins.xml. The ID FromChain turns up only if
    // the plug-in's NextPluginFile was followed.
    WriteConfig(L"chained.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"FromChain\"/></File>");
    struct Case {
        const wchar_t* enable;  // the attribute as written, or empty for none
        bool enabled;
    };
    // The value must be exactly "0": " 0" with a leading space, "no" and "false" all leave the
    // element enabled, as does a missing attribute.
    const Case cases[] = {
        {L" Enable=\"0\"", false}, {L" Enable=\"1\"", true},   {L" Enable=\"no\"", true},
        {L" Enable=\"false\"", true}, {L" Enable=\" 0\"", true}, {L"", true},
    };
    for (const Case& c : cases) {
        for (bool onExtensionPoint : {true, false}) {
            // One element at a time carries the attribute, which makes 6 × 2 = 12 runs.
            std::wstring pointEnable = onExtensionPoint ? c.enable : L"";
            std::wstring pluginEnable = onExtensionPoint ? L"" : c.enable;
            std::wstring path = WriteConfig(
                L"plugins.xml", L"<File Version=\"1\"><ExtensionPoint ID=\"I_PbRecorder\"" + pointEnable + L">"
                                L"<Plugin ID=\"Alpha\" Bundle=\"{A}\"" + pluginEnable + L">"
                                L"<NextPluginFile>chained.xml</NextPluginFile></Plugin>"
                                L"</ExtensionPoint></File>");
            SCOPED_TRACE(Utf8(c.enable) + (onExtensionPoint ? " on ExtensionPoint" : " on Plugin"));
            // Loaded again for each run, so that extension points of an earlier run cannot satisfy
            // the checks; the facade pointer has to be fetched anew with it.
            ASSERT_TRUE(m_framework.Load((DistDirectory() + L"Plugin.dll").c_str(), kPluginFacadeServiceId));
            m_facade = m_framework.Get();
            EXPECT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
            EXPECT_EQ(PluginName(L"I_PbRecorder", L"Alpha").empty(), !c.enabled);
            EXPECT_EQ(m_facade->FindExtensionPoint(L"FromChain") != nullptr, c.enabled);
            // Enable="0" on the plug-in leaves its extension point in place but empty (false ||
            // true). On the extension point it removes the point too (false || false).
            EXPECT_EQ(m_facade->FindExtensionPoint(L"I_PbRecorder") != nullptr, c.enabled || !onExtensionPoint);
        }
    }
}

TEST_F(BundlesTest, PluginOutsideAnExtensionPointCreatesNothing)
{
    // One plug-in stands directly under File and one under an unknown element; neither has an
    // extension point around it.
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <Plugin ID="Alpha" Bundle="{A}"><AdditionalInformation>ignored</AdditionalInformation></Plugin>
  <Other><Plugin ID="Beta" Bundle="{A}"/></Other>
</File>)");
    EXPECT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    EXPECT_EQ(m_facade->GetExtensionPointCount(), 0u);
    // The bundle is not even loaded for such a plug-in, and no message box reports it.
    EXPECT_FALSE(IsLoaded(L"PluginRecorderA.dll"));
}

TEST_F(BundlesTest, FreeingTheLibraryUnloadsBundlesInKeyOrderWithoutCallingPlugins)
{
    // B comes first in the file, while A has the lower key as the paths differ in that letter
    // alone. The expected order A, B therefore cannot come from the file order.
    std::wstring path = WriteConfig(L"plugins.xml", LR"(<File Version="1">
  <ExtensionPoint ID="I_PbOther"><Plugin ID="Gamma" Bundle="{B}"/></ExtensionPoint>
  <ExtensionPoint ID="I_PbRecorder"><Plugin ID="Alpha" Bundle="{A}"/></ExtensionPoint>
</File>)");
    ASSERT_EQ(InitializeAnswering(path), std::vector<std::wstring>{});
    ClearJournal();
    UnloadFramework();
    // Exactly two lines: a call into a recording plug-in during the unload would add another.
    EXPECT_EQ(Journal(), (std::vector<std::wstring>{L"A unload", L"B unload"}));
}
