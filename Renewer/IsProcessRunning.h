#pragma once
#include <string>

// True when a process whose executable file name equals `exeName`, without
// regard to case, runs now; false also when the processes cannot be listed.
bool IsProcessRunning(const std::wstring& exeName);
