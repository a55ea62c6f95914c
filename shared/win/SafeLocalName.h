#pragma once
// Which names that come from a server, a list or an archive may become local
// file names. Every room that turns such a name into a file asks here: the
// tool's downloads and its temporary paths, the unzipper (books and the
// update package) and the book plug-in.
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

// One plain name that stays inside its folder: no separators, drive, "..",
// reserved device name, forbidden or control characters, trailing dot or blank.
inline bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name.size() > kMaxPlainFileNameLength || name == L".") return false;
    if (name.find(L"..") != std::wstring::npos || name.back() == L'.' || name.back() == L' ') return false;
    for (wchar_t c : name)
        if (c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
    return !IsReservedDeviceName(name.substr(0, name.find(L'.')));
}

// folder + separator + name when name is a plain file name; empty otherwise.
inline std::wstring PlainFileIn(const std::wstring& folder, wchar_t separator, const std::wstring& name)
{
    return IsPlainFileName(name) ? folder + separator + name : std::wstring();
}

// Relative paths of several names ("a\b\c"), as archives hold them.

// Within length longest and at most deepest names.
inline bool IsBoundedRelativePath(const std::wstring& path, size_t longest, size_t deepest)
{
    if (path.size() > longest) return false;
    size_t parts = 1;
    for (wchar_t c : path)
        if (c == L'\\' && ++parts > deepest) return false;
    return true;
}

// Not rooted, no drive or stream colon, no control character (NUL above all
// would make the file another name), no ".." part.
inline bool StaysBelowFolder(const std::wstring& path)
{
    if (path.empty() || path[0] == L'\\' || path.find(L':') != std::wstring::npos) return false;
    for (wchar_t c : path)
        if (c < 32) return false;
    for (size_t start = 0;;) {
        const size_t end = path.find(L'\\', start);
        if (path.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"..") == 0) return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

// Every name of the path is a plain file name.
inline bool IsPlainRelativePath(const std::wstring& path)
{
    for (size_t start = 0;;) {
        const size_t end = path.find(L'\\', start);
        if (!IsPlainFileName(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start)))
            return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

// Why a relative path may not be written below a folder.
enum class RelativePathFault {
    None,
    TooLong,       // beyond the caller's bounds of length or depth
    LeavesFolder,  // see StaysBelowFolder
    Forbidden,     // a name that is no plain file name (device, trailing dot or blank, ...)
};

// The three checks in this order: bounds, staying below the folder, plain names.
inline RelativePathFault CheckRelativePath(const std::wstring& path, size_t longest, size_t deepest)
{
    if (!IsBoundedRelativePath(path, longest, deepest)) return RelativePathFault::TooLong;
    if (!StaysBelowFolder(path)) return RelativePathFault::LeavesFolder;
    if (!IsPlainRelativePath(path)) return RelativePathFault::Forbidden;
    return RelativePathFault::None;
}
