#pragma once
// What the update check's tests and their stand-in programs agree on.

// Written by the updater's recorder beside itself: UTF-16, per start the raw
// command line and then each argument after the program, one per line.
inline constexpr wchar_t kRenewerCalls[] = L"renewer-calls.txt";
// Written by the new tool version beside itself: its own path, UTF-16.
inline constexpr wchar_t kNewVersionMarker[] = L"new-version-started.txt";
// The window class of the new tool version's window.
inline constexpr wchar_t kNewVersionWindowClass[] = L"VYR3NewToolVersion";
// A file of this name beside the new tool version makes it end at once with exit code 3.
inline constexpr wchar_t kExitAtOnceMarker[] = L"exit-at-once.txt";
