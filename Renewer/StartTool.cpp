/*
 * Joins folder and executable name and leaves the start to the shell.
 */
#include "StartTool.h"

#include <windows.h>
#include <shellapi.h>

#include "shared/win/UniqueHandle.h"

bool StartTool(const std::wstring& toolFolder)
{
    std::wstring program = toolFolder;
    // Either slash counts as a separator, so C:/Tool/ gets no second one.
    if (program.empty() || (program.back() != L'\\' && program.back() != L'/')) program += L'\\';
    program += kToolExeName;

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // Asks for the process handle, which this function then has to close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ::ShellExecuteExW(&info) != FALSE;
    // The tool is not waited for; its handle is only closed.
    UniqueKernelHandle process(info.hProcess);
    return started;
}
