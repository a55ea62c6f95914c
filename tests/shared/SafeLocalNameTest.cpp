// The one home of the rules for local names: plain names, relative paths and
// the folders books keep their files in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "shared/win/BookFolderName.h"
#include "shared/win/SafeLocalName.h"

TEST(SafeLocalName, PlainFileIsJoinedOnlyForAPlainName)
{
    EXPECT_EQ(PlainFileIn(L"T:/temp", L'/', L"list.txt"), L"T:/temp/list.txt");
    EXPECT_EQ(PlainFileIn(L"T:\\temp", L'\\', L"\x8BED\x6587.bda"), L"T:\\temp\\\x8BED\x6587.bda");
    for (const wchar_t* name : {L"", L"..", L"a\\b", L"a/b", L"NUL.txt", L"x:y", L"trailing."})
        EXPECT_EQ(PlainFileIn(L"T:/temp", L'/', name), L"") << name;
}

TEST(SafeLocalName, RelativePathsAreCheckedForBoundsThenFolderThenNames)
{
    struct Case {
        std::wstring path;
        RelativePathFault fault;
    };
    const Case cases[] = {
        {L"a.txt", RelativePathFault::None},
        {L"sub\\deeper\\a.txt", RelativePathFault::None},
        {std::wstring(21, L'a'), RelativePathFault::TooLong},
        {L"a\\b\\c\\d", RelativePathFault::TooLong},
        {L"..\\" + std::wstring(20, L'a'), RelativePathFault::TooLong},  // bounds come first
        {L"..\\a", RelativePathFault::LeavesFolder},
        {L"", RelativePathFault::LeavesFolder},
        {L"\\root.txt", RelativePathFault::LeavesFolder},
        {L"x.txt:stream", RelativePathFault::LeavesFolder},
        {L"C:x", RelativePathFault::LeavesFolder},
        {L"a\x01.txt", RelativePathFault::LeavesFolder},
        {L"sub\\..\\a", RelativePathFault::LeavesFolder},
        {L"CON.txt", RelativePathFault::Forbidden},
        {L"sub\\LPT1\\x", RelativePathFault::Forbidden},
        {L"name.", RelativePathFault::Forbidden},
        {L"folder \\x", RelativePathFault::Forbidden},
        {L"a..b", RelativePathFault::Forbidden},
        {L"sub\\", RelativePathFault::Forbidden},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRelativePath(c.path, 20, 3), c.fault) << std::string(c.path.begin(), c.path.end());
}

TEST(BookFolderName, ShowsThePlainPartOfTheNameThenTheHashOfTheServerName)
{
    EXPECT_EQ(BookFolderName(L"01", L"yuwen/1/01.zip"), L"01~842265f6a578c26a");
    EXPECT_EQ(BookFolderName(L"", L""), L"cbf29ce484222325");
    EXPECT_EQ(BookFolderName(L"a:b*c. ", L"x"), L"abc~" + BookFolderName(L"", L"x"));
    EXPECT_EQ(BookFolderName(std::wstring(50, L'n'), L"x"),
              std::wstring(kShownBookName, L'n') + L"~" + BookFolderName(L"", L"x"));
}

TEST(BookFolderName, NamesThatDifferOnlyInLetterCaseGetFoldersThatDifferWithoutRegardToCase)
{
    const std::vector<std::wstring> names = {L"a", L"A", L"book", L"Book", L"BOOK", L"\x8BED\x6587"};
    std::vector<std::wstring> folders;
    for (const std::wstring& name : names) folders.push_back(BookFolderName(name, name));
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_TRUE(IsPlainFileName(folders[i]));
        for (size_t j = i + 1; j < folders.size(); ++j)
            EXPECT_NE(::CompareStringOrdinal(folders[i].c_str(), -1, folders[j].c_str(), -1, TRUE), CSTR_EQUAL)
                << i << " and " << j;
    }
    EXPECT_EQ(BookFolderName(L"book", L"book"), folders[2]) << "the same book keeps its folder";
}
