/*
 * Gives each test a newly loaded Plugin.dll and an empty journal, and checks afterwards that the
 * framework and both recording bundles have left the process. A test writes a configuration with
 * WriteConfig, feeds it to InitializeAnswering, then asks the facade or the journal what came of
 * it. The facade pointer belongs to the loaded library and must not be used after an unload.
 */
#include "FrameworkTest.h"

#include <sstream>

#include "ConfigFiles.h"
#include "Journal.h"
#include "RecorderService.h"
#include "Utf8.h"

std::wstring BundlePath(const wchar_t* name) { return TestProgramDirectory() + name; }

std::wstring FullPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    // When the buffer is too small the call returns the size it needs, which is at least MAX_PATH;
    // the result is then empty.
    return std::wstring(buffer, length < MAX_PATH ? length : 0);
}

bool IsLoaded(const wchar_t* moduleName) { return ::GetModuleHandleW(moduleName) != nullptr; }

void FrameworkTest::SetUp()
{
    ClearJournal();
    ASSERT_TRUE(m_framework.Load((DistDirectory() + L"Plugin.dll").c_str(), kPluginFacadeServiceId));
    m_facade = m_framework.Get();
    ASSERT_NE(m_facade, nullptr);
}

void FrameworkTest::TearDown()
{
    m_framework.Unload();
    EXPECT_FALSE(IsLoaded(L"Plugin.dll"));
    EXPECT_FALSE(IsLoaded(L"PluginRecorderA.dll"));
    EXPECT_FALSE(IsLoaded(L"PluginRecorderB.dll"));
}

std::vector<std::wstring> FrameworkTest::InitializeAnswering(const std::wstring& configFile, bool* result)
{
    std::vector<MessageBoxInfo> boxes;
    {
        // Must be alive while Initialize runs, because a message box blocks that call until it is
        // answered. The texts are fetched before the answerer goes.
        MessageBoxAnswerer answerer;
        bool initialized = m_facade->Initialize(configFile.c_str());
        if (result != nullptr) *result = initialized;
        boxes = answerer.Seen();
    }
    std::vector<std::wstring> texts;
    for (const MessageBoxInfo& box : boxes) {
        EXPECT_EQ(box.caption, L"Error");
        texts.push_back(box.text);
    }
    return texts;
}

std::wstring FrameworkTest::Expand(const std::wstring& xml) const
{
    std::wstring text = ReplaceAll(xml, L"{A}", BundlePath(L"PluginRecorderA.dll"));
    text = ReplaceAll(text, L"{B}", BundlePath(L"PluginRecorderB.dll"));
    return ReplaceAll(text, L"{bin}", TestProgramDirectory());
}

std::wstring FrameworkTest::WriteConfig(const std::wstring& name, const std::wstring& xml, bool utf16)
{
    std::wstring path = m_folder / name;
    bool written = utf16 ? WriteUtf16Xml(path, Expand(xml)) : WriteUtf8Xml(path, Expand(xml));
    EXPECT_TRUE(written) << "cannot write the configuration file";
    return path;
}

std::vector<std::wstring> FrameworkTest::Journal()
{
    std::vector<std::wstring> lines;
    std::wistringstream text(JournalText());
    // The journal ends each line with '\n', so no empty line follows the last one.
    for (std::wstring line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

void FrameworkTest::ClearJournal() { JournalClear(); }

std::vector<std::wstring> FrameworkTest::ExtensionPointIds()
{
    std::vector<std::wstring> ids;
    for (unsigned int i = 0; i < m_facade->GetExtensionPointCount(); ++i)
        ids.push_back(m_facade->GetExtensionPointAt(i)->GetID());
    return ids;
}

std::wstring FrameworkTest::PluginName(const wchar_t* extensionPointId, const wchar_t* pluginId)
{
    // A cast of null gives null, so a missing plug-in and one of another type both end in an empty
    // name.
    auto* recorder = dynamic_cast<I_PbRecorder*>(m_facade->FindPlugin(extensionPointId, pluginId));
    if (recorder == nullptr) return {};
    return std::wstring(recorder->BundleName()) + L"." + recorder->GetPluginID();
}
