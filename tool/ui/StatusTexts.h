#pragma once
// The texts by which engine statuses and events reach the user.
#include <optional>
#include <string>

// The log line of a status code; empty for codes that add nothing to the log.
std::wstring StatusLogLine(long code);

struct EventLines {
    std::wstring log;
    std::wstring messageWindow;  // empty: the message window is not involved
};

// The lines of an event code with its text; nothing for unknown codes.
std::optional<EventLines> EventTexts(long code, const std::wstring& text);

// The log line of a search that found nothing.
std::wstring SearchNotFoundLine(const std::wstring& searchText);
