#pragma once
// What the tool's stand-in and the tests that run it agree on.

// Written beside the stand-in, one line (its own path) per start.
inline constexpr wchar_t kStartMarker[] = L"started.txt";
// "--stay <event name>" keeps the stand-in running, without a window, until
// the named event is set.
inline constexpr wchar_t kStayOption[] = L"--stay";
// Started without arguments (as the updater starts the tool) the stand-in
// shows a window of this class until it is closed.
inline constexpr wchar_t kStandInWindowClass[] = L"VYR3ToolStandIn";
// A file of this name beside the stand-in makes it end at once with exit code 3:
// a new version that does not come up.
inline constexpr wchar_t kExitAtOnceMarker[] = L"exit-at-once.txt";
