#pragma once
// The folder a book's local files live in, below a temporary folder: named
// after the book's server name, so that each folder belongs to one book.
// The tool and the book plug-in both keep their downloads this way.
#include <cstdint>
#include <cwchar>
#include <string>
#include "shared/win/SafeLocalName.h"

// How much of the book's name a folder shows.
inline constexpr size_t kShownBookName = 40;

// FNV-1a over the name's UTF-16 units.
inline uint64_t BookNameHash(const std::wstring& name)
{
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t unit : name) {
        hash ^= static_cast<uint16_t>(unit);
        hash *= 1099511628211ull;
    }
    return hash;
}

// shownName with what a file name cannot hold left out, then the hash of the
// whole serverName: recognisable, and unique whatever the letter case, since
// two server names that differ only in case hash apart and the hash's digits
// have one case.
inline std::wstring BookFolderName(const std::wstring& shownName, const std::wstring& serverName)
{
    std::wstring shown;
    for (wchar_t c : shownName) {
        if (shown.size() == kShownBookName) break;
        if (IsPlainFileName(std::wstring(1, c))) shown.push_back(c);
    }
    while (!shown.empty() && (shown.back() == L'.' || shown.back() == L' ')) shown.pop_back();
    wchar_t hash[17] = {};
    std::swprintf(hash, 17, L"%016llx", static_cast<unsigned long long>(BookNameHash(serverName)));
    return shown.empty() ? std::wstring(hash) : shown + L"~" + hash;
}
