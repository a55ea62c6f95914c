/*
 * Stateless text helpers; SearchWords does not call LowerCase, so words that differ only in case
 * stay separate.
 */
#include "SearchWords.h"

#include <windows.h>
#include <algorithm>
#include <cwctype>

std::wstring TrimSearchText(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::vector<std::wstring> SearchWords(const std::wstring& text)
{
    std::vector<std::wstring> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L' ', at);
        if (end == std::wstring::npos) end = text.size();
        // Adjacent blanks leave an empty piece, which is skipped: "a", two blanks and "b" give two
        // words.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::sort(words.begin(), words.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

std::wstring LowerCase(std::wstring text)
{
    if (!text.empty()) ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}
