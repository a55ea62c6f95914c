/*
 * Checks the lookup of running processes by executable name, using the test program itself as the
 * one process sure to be running. Its own file name is tried as it stands, in upper case and in
 * lower case, then cut short to prove that a partial match is refused.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "Renewer/IsProcessRunning.h"

namespace {
std::wstring OwnExeName()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    return name.substr(name.find_last_of(L'\\') + 1);
}

TEST(IsProcessRunningTest, FindsARunningProgramWhateverTheLetterCase)
{
    std::wstring name = OwnExeName();
    EXPECT_TRUE(IsProcessRunning(name));
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
    EXPECT_TRUE(IsProcessRunning(name));
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
    EXPECT_TRUE(IsProcessRunning(name));
}

TEST(IsProcessRunningTest, MissesProgramsThatDoNotRun)
{
    EXPECT_FALSE(IsProcessRunning(L"NoSuchProgramRunsHere.exe"));
    // Only the whole name counts.
    const std::wstring name = OwnExeName();
    // Dropping the first letter leaves a true suffix of a running name, which a substring
    // comparison would wrongly accept.
    EXPECT_FALSE(IsProcessRunning(name.substr(1)));
    EXPECT_FALSE(IsProcessRunning(L""));
}
}  // namespace
