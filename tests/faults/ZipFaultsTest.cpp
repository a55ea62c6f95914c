// Archives whose entries lie about their sizes: an entry that inflates to
// far more than announced never fills the disk, and one that ends before
// its announced size is no whole entry. Either fails the unpacking.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"
#include "tool/net/zip/CUnzipper.h"

namespace {

std::wstring Fixture(const wchar_t* name) { return TestProgramDirectory() + L"fault-zips\\" + name; }

LONGLONG FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<LONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

TEST(ZipFaults, EntriesThatLieAboutTheirSizeFailTheUnpacking) {
    struct Case {
        const wchar_t* archive;
        const wchar_t* entry;
        LONGLONG largestWritten;
    } cases[] = {
        {L"oversize.zip", L"big.bda", 1000},
        {L"undersize.zip", L"short.bda", 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.archive);
        ScratchFolder folder;
        CUnzipper unzipper(Fixture(c.archive));
        ASSERT_EQ(1, unzipper.GetFileCount());
        EXPECT_FALSE(unzipper.UnzipTo(folder.Path(), false));
        EXPECT_LE(FileSize(folder / c.entry), c.largestWritten);
        unzipper.Close();
    }
}

}  // namespace
