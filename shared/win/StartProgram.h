#pragma once
// Starting a program of the system through the shell, not waited for.
#include <string>

#include "shared/win/UniqueHandle.h"

// Starts `program` with verb "open", `parameters` (none when empty), no
// working folder and show state normal. The new process's handle goes to
// `process` when given, else it is closed at once. False when the shell
// could not start it. The calling thread needs no apartment of its own.
bool StartProgram(const std::wstring& program, const std::wstring& parameters,
                  UniqueKernelHandle* process = nullptr);

// `text` as one argument of a command line: quoted, with backslashes before a
// quote doubled as the platform's argument splitting expects.
std::wstring QuotedArgument(const std::wstring& text);
