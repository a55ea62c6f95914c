/*
 * Copies the arguments into strings of their own, because the platform's array is freed on return.
 */
#include "CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include "shared/win/UniqueHandle.h"

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> tokens;
    int count = 0;
    UniqueLocalMemory<LPWSTR*> arguments(::CommandLineToArgvW(commandLine, &count));
    // A failed split gives an empty list.
    if (!arguments) return tokens;
    tokens.assign(arguments.get(), arguments.get() + count);
    return tokens;
}
