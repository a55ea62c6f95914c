#pragma once
// Starting the swapped-in version and seeing it come up: a top-level window
// of its process within a bound, while the process still runs.
#include <windows.h>

#include <string>

struct TrialResult {
    enum class Outcome { Up, NotStarted, Exited, NoWindow };
    Outcome outcome = Outcome::NotStarted;
    DWORD detail = 0;  // the exit code, or the error of the start
};

// Starts the tool in `toolFolder` and waits up to `boundMs` for its window.
// A tool that does not come up is ended before this returns.
TrialResult TryTool(const std::wstring& toolFolder, DWORD boundMs);

// Starts the tool in `toolFolder` without waiting for it.
bool StartTool(const std::wstring& toolFolder);

// Waits up to `timeoutMs` until no process named like the tool runs.
bool WaitUntilToolGone(DWORD timeoutMs);
