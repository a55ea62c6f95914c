#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/win/FolderWalk.h"
#include "FolderLink.h"
#include "ScratchFolder.h"

namespace {
class CopyFolderTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryW(source.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(destination.c_str(), nullptr));
    }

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
    EXPECT_FALSE(CopyFolderTree(source, destination, false));
    EXPECT_FALSE(CopyFolderTree(scratch / L"missing\\", destination, false));
}

TEST_F(CopyFolderTreeTest, FailsOnAFileThatMayNotBeReplaced)
{
    ASSERT_TRUE(WriteFileBytes(source + L"a.ini", "new"));
    ASSERT_TRUE(WriteFileBytes(destination + L"a.ini", "old"));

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

TEST_F(CopyFolderTreeTest, StopsAtALink)
{
    ASSERT_TRUE(::CreateDirectoryW((scratch / L"elsewhere").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(scratch / L"elsewhere\\secret.txt", "not in the package"));
    ASSERT_TRUE(MakeFolderLink(source + L"link", scratch / L"elsewhere"));

    EXPECT_FALSE(CopyFolderTree(source, destination, false));
    EXPECT_FALSE(FileExists(destination + L"link\\secret.txt"));
}

class FolderWalkTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryW(tree.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((tree + L"sub").c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(tree + L"sub\\a.txt", "a"));
        ASSERT_TRUE(WriteFileBytes(tree + L"b.txt", "b"));
        ASSERT_TRUE(::CreateDirectoryW(outside.c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(outside + L"keep.txt", "kept"));
    }

    ScratchFolder scratch;
    const std::wstring tree = scratch / L"tree\\";
    const std::wstring outside = scratch / L"outside\\";
};

TEST_F(FolderWalkTest, ListsFoldersBeforeWhatTheyHold)
{
    std::vector<TreeEntry> entries;
    ASSERT_TRUE(ListFolderTree(tree, entries));

    std::vector<std::wstring> files;
    size_t folderAt = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].isFolder) folderAt = i;
        else files.push_back(entries[i].relativePath);
        if (entries[i].relativePath == L"sub\\a.txt") {
            EXPECT_LT(folderAt, i);
        }
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::wstring>{L"b.txt", L"sub\\a.txt"}), files);
    EXPECT_FALSE(ListFolderTree(scratch / L"missing", entries));
}

TEST_F(FolderWalkTest, DeletesEverythingReadOnlyIncluded)
{
    ASSERT_TRUE(::SetFileAttributesW((tree + L"sub\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(DeleteFolderTree(tree));

    EXPECT_FALSE(FileExists(tree));
    EXPECT_TRUE(DeleteFolderTree(tree)) << "nothing there is nothing left";
    EXPECT_FALSE(DeleteFolderTree(L""));
}

// A link inside the tree goes as a link (Windows) or stays and is reported
// (Wine cannot remove a host link); what it points to stays either way.
TEST_F(FolderWalkTest, NeverFollowsALink)
{
    ASSERT_TRUE(MakeFolderLink(tree + L"link", outside));
    std::vector<TreeEntry> entries;
    EXPECT_FALSE(ListFolderTree(tree, entries)) << "a tree with a link is no package";

    const bool gone = DeleteFolderTree(tree);

    EXPECT_EQ(ReadFileBytes(outside + L"keep.txt"), "kept");
    EXPECT_EQ(gone, !FileExists(tree));
    EXPECT_FALSE(FileExists(tree + L"b.txt"));
}
}  // namespace
