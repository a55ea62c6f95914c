#pragma once
#include <string>

// The tool's executable, which the updater waits for and starts again.
inline constexpr wchar_t kToolExeName[] = L"VYR3DownloadTool.exe";

// Starts the tool's executable in `toolFolder` without waiting for it;
// false when it could not be started.
bool StartTool(const std::wstring& toolFolder);
