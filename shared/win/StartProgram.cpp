#include "shared/win/StartProgram.h"

#include <windows.h>
#include <shellapi.h>

bool StartProgram(const std::wstring& program, const std::wstring& parameters, UniqueKernelHandle* process)
{
    // The shell may hand the start to COM objects.
    ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ::ShellExecuteExW(&info) != FALSE;
    UniqueKernelHandle owned(info.hProcess);
    if (process) *process = std::move(owned);
    return started;
}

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
