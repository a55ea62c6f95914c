#pragma once
// The updater replaces its own file too: run from inside the tool's folder,
// it starts a copy of itself from the user's temporary folder and ends; the
// copy waits for it to be gone and does the work.
#include <string>
#include <vector>

// True when this program lies inside `toolFolder` and a copy elsewhere was
// started with the same two folders; the caller then ends at once.
bool HandOverToOutsideCopy(const std::wstring& source, const std::wstring& toolFolder);

// In the copy: waits (bounded) for the program named by "--after <id>" in
// `tokens` to end, and removes copies left by earlier updates.
void WaitForStarter(const std::vector<std::wstring>& tokens);
