#pragma once
// How the search box's text becomes the words searched for.
#include <string>
#include <vector>

// White space trimmed at both ends.
std::wstring TrimSearchText(const std::wstring& text);

// The words of a trimmed search text: split at blanks, each distinct word
// once, in ascending code-unit order of the words as typed.
std::vector<std::wstring> SearchWords(const std::wstring& text);

// Lower case by the platform's rules (also for non-Latin letters).
std::wstring LowerCase(std::wstring text);
