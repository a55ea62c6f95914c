// Paths held as drive, folder, name and extension.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"
#include "tool/net/config/C_FilePath.h"

namespace {

// The parts keep the separators they were given, while the joined paths use forward slashes.
// Separators at the end of the folder shrink to one but those inside stay: "C:/temp//book//"
// becomes "C:/temp//book/". The extension starts at the last dot, so "book.bhd.zip" splits into
// "book.bhd" and ".zip". A slash always precedes the name, which turns a bare "x.txt" into
// "/x.txt".
TEST(FilePath, SplitsAndJoinsWithSlashes) {
    struct Case {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* extension;
        const wchar_t* fullPath;
        const wchar_t* folderPath;
    } cases[] = {
        {L"C:\\temp\\book\\x.bhd", L"C:", L"\\temp\\book\\", L"x", L".bhd", L"C:/temp/book/x.bhd", L"C:/temp/book/"},
        {L"C:/temp//book//", L"C:", L"/temp//book//", L"", L"", L"C:/temp//book/", L"C:/temp//book/"},
        {L"D:\\a\\book.bhd.zip", L"D:", L"\\a\\", L"book.bhd", L".zip", L"D:/a/book.bhd.zip", L"D:/a/"},
        {L"\\\\server\\share\\x.txt", L"", L"\\\\server\\share\\", L"x", L".txt", L"//server/share/x.txt",
         L"//server/share/"},
        {L"x.txt", L"", L"", L"x", L".txt", L"/x.txt", L"/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        C_FilePath path(c.path);
        EXPECT_EQ(c.drive, path.Drive());
        EXPECT_EQ(c.folder, path.Folder());
        EXPECT_EQ(c.name, path.Name());
        EXPECT_EQ(c.extension, path.Extension());
        EXPECT_EQ(c.fullPath, path.FullPath());
        EXPECT_EQ(c.folderPath, path.FolderPath());
    }
}

TEST(FilePath, PartTooLongToSplitLeavesEveryPartEmpty) {
    const std::wstring longName(300, L'n');
    // The long run stands in the name, the folder and the extension in turn. Even the short parts,
    // such as the drive, must come back empty.
    for (const std::wstring& text : {L"C:\\temp\\" + longName + L".bhd", L"C:\\" + longName + L"\\x.bhd",
                                     L"C:\\temp\\x." + longName}) {
        C_FilePath path(text);
        EXPECT_EQ(L"", path.Drive());
        EXPECT_EQ(L"", path.Folder());
        EXPECT_EQ(L"", path.Name());
        EXPECT_EQ(L"", path.Extension());
    }
    // Long in all, but every part fits: 255 characters each at the most.
    const std::wstring folder = L"\\" + std::wstring(253, L'f') + L"\\";
    // The name has 255 characters, and the extension has 1 + 254 = 255 with its dot.
    C_FilePath fits(L"C:" + folder + std::wstring(255, L'n') + L"." + std::wstring(254, L'e'));
    EXPECT_EQ(folder, fits.Folder());
    EXPECT_EQ(std::wstring(255, L'n'), fits.Name());
    EXPECT_EQ(L"." + std::wstring(254, L'e'), fits.Extension());
    // One character more, 1 + 255 = 256 in the extension, and the split is given up: the name is
    // empty instead of "x".
    EXPECT_EQ(L"", C_FilePath(L"C:" + folder + L"x." + std::wstring(255, L'e')).Name());
}

TEST(FilePath, AppendsFolders) {
    // Two separators at the end, which must not leave a gap before the appended folder.
    C_FilePath path(L"C:\\temp\\\\");
    path.AppendFolder(L"Renewer");
    EXPECT_EQ(L"C:/temp/Renewer/", path.FolderPath());
    path.AppendFolder(L"bin");
    // Without a name and extension the full path is the same as the folder path.
    EXPECT_EQ(L"C:/temp/Renewer/bin/", path.FullPath());
}

// The second case repeats the first: a folder that already exists counts as made. A path that has
// only a name or only an extension is refused before any folder is created, and so is a path
// without a drive.
TEST(FilePath, MakesFoldersOnlyForFoldersAndWholeFileNames) {
    ScratchFolder scratch;
    struct Case {
        std::wstring path;
        bool made;
        std::wstring folder;  // what exists afterwards, or must not
    } cases[] = {
        {scratch / L"new\\deep\\", true, scratch / L"new\\deep"},
        {scratch / L"new\\deep\\", true, scratch / L"new\\deep"},
        {scratch / L"files\\sub\\x.bhd", true, scratch / L"files\\sub"},
        {scratch / L"name-only\\book", false, scratch / L"name-only"},
        {scratch / L"extension-only\\.bhd", false, scratch / L"extension-only"},
        {L"relative\\folder\\", false, L"relative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        C_FilePath path(c.path);
        EXPECT_EQ(c.made, path.MakeFolder());
        const DWORD attributes = ::GetFileAttributesW(c.folder.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the directory
        // bit is tested.
        EXPECT_EQ(c.made, attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    }
    // Making the folder for a file path does not create the file.
    EXPECT_FALSE(C_FilePath(scratch / L"files\\sub\\x.bhd").Exists());
    EXPECT_TRUE(C_FilePath(scratch / L"files\\sub\\").Exists());
}

TEST(FilePath, DeletesOnlyWholeFileNames) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteFileBytes(scratch / L"a.tmp", "x"));
    ASSERT_TRUE(WriteFileBytes(scratch / L"locked.tmp", "x"));
    ASSERT_TRUE(::SetFileAttributesW((scratch / L"locked.tmp").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteFileBytes(scratch / L"noextension", "x"));

    EXPECT_TRUE(C_FilePath::DeleteIfExists(scratch / L"a.tmp"));
    EXPECT_FALSE(FileExists(scratch / L"a.tmp"));
    // A file that is not there counts as deleted.
    EXPECT_TRUE(C_FilePath::DeleteIfExists(scratch / L"missing.tmp"));
    // Windows does not delete a read-only file, and the attribute is not cleared here, unlike in
    // DeleteTree.
    EXPECT_FALSE(C_FilePath::DeleteIfExists(scratch / L"locked.tmp"));
    // Without an extension the name is not whole: the call fails and the file stays.
    EXPECT_FALSE(C_FilePath::DeleteIfExists(scratch / L"noextension"));
    EXPECT_TRUE(FileExists(scratch / L"noextension"));
    EXPECT_FALSE(C_FilePath::DeleteIfExists(L"relative.tmp"));
    ::SetFileAttributesW((scratch / L"locked.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FilePath, DeletesTreesWithReadOnlyEntries) {
    ScratchFolder scratch;
    const std::wstring tree = scratch / L"tree";
    ASSERT_TRUE(::CreateDirectoryW(tree.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((tree + L"\\sub").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(tree + L"\\a.bhd", "a"));
    ASSERT_TRUE(WriteFileBytes(tree + L"\\sub\\b.bda", "b"));
    // Files on both levels and the subfolder are read-only, so the deletion has to lift the
    // attribute at every depth.
    ASSERT_TRUE(::SetFileAttributesW((tree + L"\\a.bhd").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::SetFileAttributesW((tree + L"\\sub\\b.bda").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::SetFileAttributesW((tree + L"\\sub").c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(C_FilePath::DeleteTree(tree));
    EXPECT_FALSE(FileExists(tree));
    EXPECT_TRUE(C_FilePath::DeleteTree(scratch / L"missing"));
    // An empty path is refused, whereas a missing tree counts as deleted.
    EXPECT_FALSE(C_FilePath::DeleteTree(L""));
    // FileExists answers true for folders too, which gives the check on the deleted tree its
    // meaning.
    EXPECT_TRUE(FileExists(scratch.Path()));
}

}  // namespace
