#pragma once
// Reads one line of standard input without showing it on a console.
#include <string>

// False when nothing could be read.
bool ReadPasswordLine(std::wstring& line);
