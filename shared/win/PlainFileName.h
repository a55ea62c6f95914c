#pragma once
// Names that come from a server or a device become file names only when they
// are one plain name that stays inside its folder: no separators, drive, "..",
// reserved device name, forbidden or control characters, trailing dot or blank.
#include <cwctype>
#include <string>
#include <string_view>

inline constexpr size_t kMaxPlainFileNameLength = 255;

// CON, NUL, COM1 and the like open a device whatever extension follows.
inline bool IsReservedDeviceName(std::wstring stem)
{
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    for (const wchar_t* reserved : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (stem == reserved) return true;
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           std::wstring_view(L"0123456789\u00b9\u00b2\u00b3").find(stem[3]) != std::wstring_view::npos;
}

inline bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name.size() > kMaxPlainFileNameLength || name == L".") return false;
    if (name.find(L"..") != std::wstring::npos || name.back() == L'.' || name.back() == L' ') return false;
    for (wchar_t c : name)
        if (c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
    return !IsReservedDeviceName(name.substr(0, name.find(L'.')));
}
