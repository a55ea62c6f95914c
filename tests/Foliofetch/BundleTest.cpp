// The library's entry, bundle and plug-in, loaded into the test itself.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "shared/plugin/I_PbFoliofetch.h"
#include "shared/plugin/T_ServiceDelegate.h"

namespace {
std::wstring LibraryPath() { return DistDirectory() + L"Foliofetch.dll"; }

class FoliofetchBundle : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_bundle
        // without checking it for null.
        ASSERT_TRUE(m_delegate.Load(LibraryPath().c_str(), L"I_PiBundle"));
        m_bundle = m_delegate.Get();
        ASSERT_NE(m_bundle, nullptr);
    }

    T_ServiceDelegate<I_PiBundle> m_delegate;
    I_PiBundle* m_bundle = nullptr;
};
}  // namespace

TEST_F(FoliofetchBundle, ListsTheOnePluginUnderBothIds)
{
    EXPECT_EQ(m_bundle->GetPluginCount(), 1u);
    // With one plug-in, index 1 is the first beyond the end; it answers null instead of throwing.
    EXPECT_EQ(m_bundle->GetPluginAt(1), nullptr);
    I_PiPlugin* plugin = m_bundle->FindPlugin(L"I_PbFoliofetch", L"Foliofetch");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin, m_bundle->GetPluginAt(0));
    EXPECT_STREQ(plugin->GetInterfaceID(), L"I_PbFoliofetch");
    EXPECT_STREQ(plugin->GetPluginID(), L"Foliofetch");
    EXPECT_NE(dynamic_cast<I_PbFoliofetch*>(plugin), nullptr) << "cast across the library boundary";

    // Both ids must match exactly. A different case, another interface, an empty id and a null id
    // all find nothing.
    EXPECT_EQ(m_bundle->FindPlugin(L"I_PbFoliofetch", L"foliofetch"), nullptr);
    EXPECT_EQ(m_bundle->FindPlugin(L"I_PbDeviceConnecter", L"Foliofetch"), nullptr);
    EXPECT_EQ(m_bundle->FindPlugin(L"", L"Foliofetch"), nullptr);
    EXPECT_EQ(m_bundle->FindPlugin(L"I_PbFoliofetch", nullptr), nullptr);
}

TEST_F(FoliofetchBundle, ExportAnswersOnlyItsOwnServiceId)
{
    // This only looks up the module that SetUp has already loaded and adds no reference to it, so
    // the handle must not be freed here.
    HMODULE module = ::GetModuleHandleW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    auto getService = reinterpret_cast<GetServiceInstanceFn>(
        reinterpret_cast<void*>(::GetProcAddress(module, "GetServiceInstance")));
    ASSERT_NE(getService, nullptr);

    void* service = nullptr;
    EXPECT_EQ(getService(L"I_PiBundle", &service), 1);
    // The export hands out the very object the delegate got, not a second bundle.
    EXPECT_EQ(service, m_bundle);
    const wchar_t* refused[] = {L"i_pibundle", L"I_PiBundle ", L"I_PiPluginFacade@VYR3DownloadTool", L"", nullptr};
    for (const wchar_t* id : refused) {
        // The out location starts with a recognisable address instead of null, so that a refusal
        // which cleared it to null would be noticed too.
        void* untouched = &service;
        EXPECT_EQ(getService(id, &untouched), 0);
        EXPECT_EQ(untouched, &service) << "the out location stays as it was";
    }
}

// The interface's table entries behind GetDataFilePath and GetHeaderData.
struct TableSlots : I_PbFoliofetch {
    // The entries are inherited, so a pointer to them has the type of the base that declares them.
    // That is why it can be applied to the plug-in, which is no TableSlots; no object of this
    // struct is ever made.
    static auto DataFilePath() { return &TableSlots::DataFilePathAt; }
    static auto HeaderData() { return &TableSlots::HeaderDataAt; }
};

TEST_F(FoliofetchBundle, NoBooksBeforeAnyRunAndOutOfRangeIndexesThrow)
{
    auto* plugin = dynamic_cast<I_PbFoliofetch*>(m_bundle->FindPlugin(L"I_PbFoliofetch", L"Foliofetch"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetFileCount(), 0);
    // Before a run the count is 0, which makes even index 0 out of range.
    for (int index : {0, -1, 1}) {
        EXPECT_THROW(plugin->GetDataFilePath(index), C_InvalidArgumentException) << index;
        EXPECT_THROW(plugin->GetHeaderData(index), C_InvalidArgumentException) << index;
    }
    // The exception can also be caught as the standard type, so callers need not know the
    // project's own class.
    EXPECT_THROW(plugin->GetDataFilePath(0), std::invalid_argument);
    // A caller that uses the operation table alone gets null: nothing is
    // thrown across the library boundary, which a 32-bit process would not survive.
    for (int index : {0, -1, 1}) {
        EXPECT_EQ((plugin->*TableSlots::DataFilePath())(index), nullptr) << index;
        EXPECT_EQ((plugin->*TableSlots::HeaderData())(index), nullptr) << index;
    }
}
