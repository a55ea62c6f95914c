#pragma once
// Names in the tool's folder that the updater relies on.

// The tool's executable, which the updater waits for and starts again.
inline constexpr wchar_t kToolExeName[] = L"VYR3DownloadTool.exe";
// The settings files whose user values an update keeps.
inline constexpr const wchar_t* kSettingsFiles[] = {L"VYR3DownloadTool.ini", L"Foliofetch.ini"};
// Below the tool's folder: its temporary folder.
inline constexpr wchar_t kTempFolder[] = L"temp\\";
// Below the tool's folder: where an update is staged, swapped and recovered.
inline constexpr wchar_t kWorkFolder[] = L"temp\\RenewerSwap\\";
