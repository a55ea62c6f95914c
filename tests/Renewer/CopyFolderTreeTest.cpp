#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "shared/win/FolderWalk.h"
#include "ScratchFolder.h"

namespace {
class CopyFolderTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryW(source.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(destination.c_str(), nullptr));
    }

    // Must stay the first member: the two paths below are built from it in declaration order.
    ScratchFolder scratch;
    const std::wstring source = scratch / L"package\\";
    const std::wstring destination = scratch / L"tool\\";
};

TEST_F(CopyFolderTreeTest, ReplacesFilesAndKeepsOthers)
{
    ASSERT_TRUE(WriteFileBytes(source + L"a.ini", "new"));
    ASSERT_TRUE(WriteFileBytes(source + L"b.dll", "library"));
    ASSERT_TRUE(WriteFileBytes(destination + L"a.ini", "old"));
    ASSERT_TRUE(WriteFileBytes(destination + L"keep.txt", "kept"));

    EXPECT_TRUE(CopyFolderTree(source, destination, false));

    EXPECT_EQ(ReadFileBytes(destination + L"a.ini"), "new");
    EXPECT_EQ(ReadFileBytes(destination + L"b.dll"), "library");
    EXPECT_EQ(ReadFileBytes(destination + L"keep.txt"), "kept");
}

TEST_F(CopyFolderTreeTest, TakesFoldersWithOrWithoutTheirLastSeparator)
{
    ASSERT_TRUE(WriteFileBytes(source + L"a.ini", "new"));
    // Drops the final backslash, while the source below ends in a forward slash, so one call
    // covers both a missing separator and the other kind.
    const std::wstring bare = destination.substr(0, destination.size() - 1);

    EXPECT_TRUE(CopyFolderTree(scratch / L"package/", bare, false));
    EXPECT_EQ(ReadFileBytes(destination + L"a.ini"), "new");
}

TEST_F(CopyFolderTreeTest, CreatesFoldersTheToolLacks)
{
    ASSERT_TRUE(::CreateDirectoryW((source + L"plugins").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((source + L"plugins\\books").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((source + L"empty").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(source + L"plugins\\books\\Foliofetch.dll", "plug-in"));
    // The destination already has plugins but not plugins\books, so the copy must enter an
    // existing folder and create a new one below it.
    ASSERT_TRUE(::CreateDirectoryW((destination + L"plugins").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(destination + L"plugins\\old.dll", "old"));

    EXPECT_TRUE(CopyFolderTree(source, destination, false));

    EXPECT_EQ(ReadFileBytes(destination + L"plugins\\books\\Foliofetch.dll"), "plug-in");
    EXPECT_EQ(ReadFileBytes(destination + L"plugins\\old.dll"), "old");
    EXPECT_TRUE(::GetFileAttributesW((destination + L"empty").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(CopyFolderTreeTest, FailsWithNothingToCopy)
{
    EXPECT_FALSE(CopyFolderTree(L"", destination, false));
    // The source exists here but SetUp left it empty; an empty folder counts as a failure just
    // like an empty or missing path.
    EXPECT_FALSE(CopyFolderTree(source, destination, false));
    EXPECT_FALSE(CopyFolderTree(scratch / L"missing\\", destination, false));
}

TEST_F(CopyFolderTreeTest, FailsOnAFileThatMayNotBeReplaced)
{
    ASSERT_TRUE(WriteFileBytes(source + L"a.ini", "new"));
    ASSERT_TRUE(WriteFileBytes(destination + L"a.ini", "old"));

    // Passing true as the last argument forbids replacing existing files, so the name clash makes
    // the whole call fail and the old content stays.
    EXPECT_FALSE(CopyFolderTree(source, destination, true));
    EXPECT_EQ(ReadFileBytes(destination + L"a.ini"), "old");
}

TEST_F(CopyFolderTreeTest, StopsAtAFolderThatCannotBeMade)
{
    ASSERT_TRUE(::CreateDirectoryW((source + L"plugins").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(source + L"plugins\\x.dll", "plug-in"));
    // A file already holds the folder's name.
    ASSERT_TRUE(WriteFileBytes(destination + L"plugins", "in the way"));

    EXPECT_FALSE(CopyFolderTree(source, destination, false));
    EXPECT_EQ(ReadFileBytes(destination + L"plugins"), "in the way");
}
}  // namespace
