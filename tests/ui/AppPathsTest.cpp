/*
 * Checks the program's folder against the path Windows reports, and the joining of a base and a
 * name against a table of literal paths, the current directory and the length limit.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "tool/ui/AppPaths.h"

namespace {
std::wstring CurrentDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

// Cuts each wchar_t to one char, so Chinese names come out garbled; it serves only to label a
// failed case.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
}  // namespace

TEST(GetModuleDirectory, IsTheProgramsFolderWithTrailingBackslash)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring expected(path);
    // The + 1 keeps the backslash: "C:\T\x.exe" becomes "C:\T\".
    expected.erase(expected.find_last_of(L'\\') + 1);
    EXPECT_EQ(GetModuleDirectory(), expected);
}

TEST(MakeFullPath, ResolvesAgainstTheBaseWithoutTouchingTheCurrentDirectory)
{
    std::wstring before = CurrentDirectory();
    struct Case {
        const wchar_t* base;
        const wchar_t* name;
        const wchar_t* expected;
    };
    // "C:x.ini" has a drive but no root. Windows would resolve it against that drive's current
    // directory; the result wanted here is the one against the base.
    const Case cases[] = {
        {L"C:\\T\\", L"", L""},
        {L"C:\\T\\", L"a\\..\\b.ini", L"C:\\T\\b.ini"},
        {L"C:\\T\\", L"x.ini", L"C:\\T\\x.ini"},
        {L"C:\\T", L"x.ini", L"C:\\T\\x.ini"},
        {L"C:\\T\\", L"sub/dir/./x.dll", L"C:\\T\\sub\\dir\\x.dll"},
        {L"C:\\T\\", L"..\\x.dll", L"C:\\x.dll"},
        {L"C:\\T\\", L"D:\\other\\.\\x.dll", L"D:\\other\\x.dll"},
        {L"C:\\T\\", L"\\rooted\\x.dll", L"C:\\rooted\\x.dll"},
        {L"C:\\T\\", L"\\\\server\\share\\x.dll", L"\\\\server\\share\\x.dll"},
        {L"C:\\T\\", L"书\\插件.xml", L"C:\\T\\书\\插件.xml"},
        {L"C:\\T\\", L"C:x.ini", L"C:\\T\\x.ini"},
        {L"C:\\T", L"c:sub\\..\\x.ini", L"C:\\T\\x.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFullPath(c.base, c.name), c.expected) << Narrow(c.name);
    // The current directory belongs to the whole process, so a change left behind would reach
    // other tests and threads.
    EXPECT_EQ(CurrentDirectory(), before);
}

TEST(MakeFullPath, EmptyBaseUsesTheCurrentDirectory)
{
    std::wstring current = CurrentDirectory();
    // Windows ends only a drive's root with a backslash, as in "C:\"; other folders need one
    // before the name.
    if (current.back() != L'\\') current += L'\\';
    EXPECT_EQ(MakeFullPath(L"", L"x.ini"), current + L"x.ini");
}

TEST(MakeFullPath, ResultThatDoesNotFitIn260CharactersIsEmpty)
{
    // The base is 3 + 240 + 1 = 244 characters. "short.ini" makes 253, which fits; twenty letters
    // make 264, which does not.
    std::wstring base = L"C:\\" + std::wstring(240, L'a') + L"\\";
    EXPECT_EQ(MakeFullPath(base, L"short.ini"), base + L"short.ini");
    EXPECT_EQ(MakeFullPath(base, std::wstring(20, L'b')), L"");
}
