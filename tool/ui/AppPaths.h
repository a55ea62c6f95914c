#pragma once
// Path helpers of the program, safe on any thread: they never touch the
// process's current directory.
#include <string>

// The running executable's folder, with a trailing backslash; empty on failure.
std::wstring GetModuleDirectory();

// name made absolute against baseDirectory (the current directory when the
// base is empty). Empty when name is empty or the result exceeds 260 characters.
std::wstring MakeFullPath(const std::wstring& baseDirectory, const std::wstring& name);
