#pragma once
// Text that came from outside (a server's status phrase, an archive's entry
// name, a path of the book list) as the window shows it: control characters
// and the marks that turn text around are replaced, and a text longer than a
// line can show is clipped.
#include <cstddef>
#include <string>

inline constexpr std::size_t kLongestShownText = 1000;

std::wstring ShownText(const std::wstring& text, std::size_t longest = kLongestShownText);
