#pragma once
// The log pane's text: every line of a session stays. An edit control takes
// about 30,000 characters unless told otherwise; the pane takes far more than
// any session writes, and past that bound the oldest lines make room, never
// the newest.
#include <windows.h>

#include <string>

inline constexpr int kLogPaneLimit = 4 * 1024 * 1024;

// Raises the edit control's limit to `limit` characters.
void PrepareLogPane(HWND edit, int limit = kLogPaneLimit);
// Adds `line` (its line end included) at the end and scrolls it into view,
// dropping the oldest lines when the text would pass `limit`.
void AppendLogText(HWND edit, const std::wstring& line, int limit = kLogPaneLimit);
