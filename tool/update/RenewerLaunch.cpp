#include "tool/update/RenewerLaunch.h"

#include "shared/win/StartProgram.h"
#include "tool/ui/AppPaths.h"

namespace {
constexpr wchar_t kRenewerName[] = L"Renewer.exe";
}

std::wstring RenewerParameters(const std::wstring& unpackFolder, const std::wstring& toolFolder)
{
    return QuotedArgument(unpackFolder) + L" " + QuotedArgument(toolFolder);
}

bool StartRenewer(const std::wstring& unpackFolder, const std::wstring& toolFolder)
{
    // Not waited for: the tool closes so that the updater can replace it.
    return StartProgram(MakeFullPath(toolFolder, kRenewerName), RenewerParameters(unpackFolder, toolFolder));
}
