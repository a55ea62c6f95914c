#pragma once
// What the tool's stand-in and the tests that run it agree on.

// Written beside the stand-in, one line (its own path) per start.
inline constexpr wchar_t kStartMarker[] = L"started.txt";
// "--stay <event name>" keeps the stand-in running until the named event is set.
inline constexpr wchar_t kStayOption[] = L"--stay";
