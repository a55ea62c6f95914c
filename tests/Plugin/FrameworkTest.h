#pragma once
// A fresh Plugin.dll for every test, configuration files in a scratch
// folder, and the recording bundles' journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "ScratchFolder.h"
#include "shared/plugin/T_ServiceDelegate.h"

class FrameworkTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Initialize while every message box is answered with OK; the texts
    // of the boxes in order (each also checked for the caption "Error").
    std::vector<std::wstring> InitializeAnswering(const std::wstring& configFile, bool* result = nullptr);

    // The XML written as UTF-8 (UTF-16 when asked) into the scratch folder,
    // with {A}, {B} and {bin} standing for the recording bundles and the
    // test program's folder. The full path of the file.
    std::wstring WriteConfig(const std::wstring& name, const std::wstring& xml, bool utf16 = false);
    std::wstring Expand(const std::wstring& xml) const;

    // Journal lines so far, and a fresh start of the journal.
    static std::vector<std::wstring> Journal();
    static void ClearJournal();

    // The IDs of the facade's extension points in order.
    std::vector<std::wstring> ExtensionPointIds();
    // "<bundle>.<plug-in id>" of the plug-in, or empty when there is none.
    std::wstring PluginName(const wchar_t* extensionPointId, const wchar_t* pluginId);
    void UnloadFramework() { m_framework.Unload(); }

    ScratchFolder m_folder;
    T_ServiceDelegate<I_PiPluginFacade> m_framework;
    I_PiPluginFacade* m_facade = nullptr;
};

std::wstring BundlePath(const wchar_t* name);
std::wstring FullPath(const std::wstring& path);
bool IsLoaded(const wchar_t* moduleName);
