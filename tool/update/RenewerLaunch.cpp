#include "tool/update/RenewerLaunch.h"

#include <windows.h>
#include <shellapi.h>

#include "shared/win/UniqueHandle.h"
#include "tool/ui/AppPaths.h"

namespace {

constexpr wchar_t kRenewerName[] = L"Renewer.exe";

std::wstring QuotedArgument(const std::wstring& text)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t unit : text) {
        if (unit == L'\\') {
            ++backslashes;
        } else {
            // Backslashes before a quote escape it; doubled, they stay backslashes.
            if (unit == L'"') quoted.append(backslashes + 1, L'\\');
            backslashes = 0;
        }
        quoted += unit;
    }
    quoted.append(backslashes, L'\\');
    return quoted + L"\"";
}

}  // namespace

std::wstring RenewerParameters(const std::wstring& unpackFolder, const std::wstring& toolFolder)
{
    return QuotedArgument(unpackFolder) + L" " + QuotedArgument(toolFolder);
}

bool StartRenewer(const std::wstring& unpackFolder, const std::wstring& toolFolder)
{
    const std::wstring program = MakeFullPath(toolFolder, kRenewerName);
    const std::wstring parameters = RenewerParameters(unpackFolder, toolFolder);
    // The shell may hand the start to COM objects; worker threads have no apartment of their own.
    ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ::ShellExecuteExW(&info) != FALSE;
    // Not waited for: the tool closes so that the updater can replace it.
    UniqueKernelHandle process(info.hProcess);
    return started;
}
