// The offer rule, the package address and the updater's quoted arguments.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "shared/win/UniqueHandle.h"
#include "tool/update/RenewerLaunch.h"
#include "tool/update/UpdateOffer.h"

namespace {

TEST(UpdateOffer, OrdinalVersionOrderAndAutoUpdate)
{
    // An update is offered when the offered text sorts after the installed one and AutoUpdate
    // reads as a number other than 0. Both must hold: the rows from 1.0 to 2.0 vary only
    // AutoUpdate, the others keep it at 1 and vary the texts.
    struct Case {
        const wchar_t* installed;
        const wchar_t* offered;
        const wchar_t* autoUpdate;
        bool offeredUpdate;
    } cases[] = {
        {L"1.9", L"1.10", L"1", false},  // "9" sorts after "1": no numeric reading
        {L"1.10", L"1.9", L"1", true},
        {L"1.0", L"1.0", L"1", false},
        {L"1.0", L"1.0.1", L"1", true},  // a prefix is the smaller text
        {L"1.0.1", L"1.0", L"1", false},
        {L"V1.0", L"v1.0", L"1", true},  // code units, not letters
        {L"", L"1.0", L"1", true},
        {L"1.0", L"", L"1", false},
        {L"1.0", L"2.0", L"", false},
        {L"1.0", L"2.0", L"0", false},
        {L"1.0", L"2.0", L"abc", false},
        {L"1.0", L"2.0", L"00", false},
        {L"1.0", L"2.0", L"7", true},
        {L"1.0", L"2.0", L"1abc", true},  // leading digits count
        {L"1.0", L"2.0", L" 2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.offeredUpdate, IsUpdateOffered(c.installed, c.offered, c.autoUpdate))
            << "installed '" << c.installed << "' offered '" << c.offered << "' AutoUpdate '" << c.autoUpdate << "'";
    }
}

TEST(UpdateOffer, PackageLiesBesideTheVersionFile)
{
    // What follows the last slash is replaced by the package's name. An address ending in a slash
    // just gets the name added, and one without a slash becomes the name alone.
    struct Case {
        const wchar_t* updatePath;
        const wchar_t* package;
    } cases[] = {
        {L"https://server:8443/update/version.ini", L"https://server:8443/update/VYR3DownloadTool.zip"},
        {L"https://server/update/", L"https://server/update/VYR3DownloadTool.zip"},
        {L"version.ini", L"VYR3DownloadTool.zip"},
        {L"", L"VYR3DownloadTool.zip"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.package, PackageUrl(c.updatePath)) << c.updatePath;
}

std::vector<std::wstring> SplitLikeThePlatform(const std::wstring& parameters)
{
    int count = 0;
    // A program name must come first: CommandLineToArgvW reads the first argument by other rules
    // than the rest, and the loop below skips it.
    const std::wstring commandLine = L"Renewer.exe " + parameters;
    UniqueLocalMemory<LPWSTR*> arguments(::CommandLineToArgvW(commandLine.c_str(), &count));
    std::vector<std::wstring> split;
    // If the splitting fails the list stays empty, and the comparison with two folders fails.
    for (int i = 1; arguments && i < count; ++i) split.push_back(arguments.get()[i]);
    return split;
}

TEST(RenewerParameters, BothFoldersArriveWholeThroughThePlatformsSplitting)
{
    struct Case {
        const wchar_t* unpackFolder;
        const wchar_t* toolFolder;
        const wchar_t* parameters;
    } cases[] = {
        {LR"(C:\Tool\temp/Renewer/)", LR"(C:\Tool\)", LR"("C:\Tool\temp/Renewer/" "C:\Tool\\")"},
        {LR"(C:\Users\Ann Lee\My Tool\temp/Renewer/)", LR"(C:\Users\Ann Lee\My Tool\)",
         LR"("C:\Users\Ann Lee\My Tool\temp/Renewer/" "C:\Users\Ann Lee\My Tool\\")"},
        {LR"(\\server\share\x\\)", LR"(D:\a"b\)", LR"("\\server\share\x\\\\" "D:\a\"b\\")"},
    };
    for (const Case& c : cases) {
        const std::wstring parameters = RenewerParameters(c.unpackFolder, c.toolFolder);
        EXPECT_EQ(c.parameters, parameters);
        // The exact text alone would not show that the quoting is right; splitting it must give
        // back both folders unchanged.
        EXPECT_EQ((std::vector<std::wstring>{c.unpackFolder, c.toolFolder}), SplitLikeThePlatform(parameters));
    }
}

}  // namespace
