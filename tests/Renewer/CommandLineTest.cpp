/*
 * Runs the command-line splitter over a table of complete command lines and compares the whole
 * token list, program name included. Each row becomes its own test through the parameterised
 * suite, so one failing form does not hide the result of the next.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Renewer/CommandLine.h"

namespace {
struct SplitCase {
    const wchar_t* commandLine;
    std::vector<std::wstring> tokens;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the failing row
// by its command line; without it the struct would be shown as raw bytes.
void PrintTo(const SplitCase& splitCase, std::ostream* out) { *out << testing::PrintToString(splitCase.commandLine); }

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheArgumentsWhole)
{
    EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SplitCommandLineTest,
    testing::Values(
        // The unquoted form the tool has always used.
        SplitCase{LR"(C:\tool\Renewer.exe C:\tool\temp/Renewer/ C:\tool\)",
                  {LR"(C:\tool\Renewer.exe)", LR"(C:\tool\temp/Renewer/)", LR"(C:\tool\)"}},
        SplitCase{LR"("C:\my tool\Renewer.exe"   C:\a    C:\b  extra)",
                  {LR"(C:\my tool\Renewer.exe)", LR"(C:\a)", LR"(C:\b)", L"extra"}},
        // Quoted paths with blanks; a backslash before the closing quote is doubled.
        SplitCase{LR"(Renewer.exe "C:\my tool\temp/Renewer/" "C:\my tool\\")",
                  {L"Renewer.exe", LR"(C:\my tool\temp/Renewer/)", LR"(C:\my tool\)"}},
        SplitCase{LR"(Renewer.exe "C:\my tool\temp\Renewer" "C:\my tool")",
                  {L"Renewer.exe", LR"(C:\my tool\temp\Renewer)", LR"(C:\my tool)"}},
        SplitCase{LR"(Renewer.exe C:\only)", {L"Renewer.exe", LR"(C:\only)"}}));
}  // namespace
