#pragma once
// The updater's arguments: the command line split by the platform's own
// rules, so a quoted path with blanks stays one argument.
#include <string>
#include <vector>

// The tokens of `commandLine`, the program path first.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);
