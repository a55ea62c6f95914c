/*
 * Turns names into full paths and finds the executable's folder. MakeFullPath sorts a name by its
 * form, joins it to the base directory or the base's root where needed, and leaves "." and ".." to
 * GetFullPathNameW. Failures come back as an empty string, so callers test for that.
 */
#include "AppPaths.h"

#include <windows.h>
#include <vector>

namespace {
// Compared with >=, so the longest path accepted has 259 characters, leaving room for a
// terminating null in 260.
constexpr size_t kMaxPath = 260;

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

// Also true for "C:" and "C:x", which are not absolute; the caller checks for the slash itself.
bool HasDriveLetter(const std::wstring& s)
{
    return s.size() >= 2 && s[1] == L':' &&
           ((s[0] >= L'A' && s[0] <= L'Z') || (s[0] >= L'a' && s[0] <= L'z'));
}

// The root of a base directory that a root-relative name ("\x") hangs from:
// "C:" or "\\server\share".
std::wstring RootOf(const std::wstring& base)
{
    if (HasDriveLetter(base)) return base.substr(0, 2);
    if (base.size() > 2 && IsSlash(base[0]) && IsSlash(base[1])) {
        // The search starts past the two leading slashes: "\\srv\pub\dir" has its server end at 5
        // and its share end at 9, giving "\\srv\pub".
        size_t server = base.find_first_of(L"\\/", 2);
        if (server == std::wstring::npos) return base;
        size_t share = base.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? base : base.substr(0, share);
    }
    return {};
}

std::wstring FullPathName(const std::wstring& path)
{
    std::vector<wchar_t> buffer(32768);
    DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // When the buffer is too small the call returns the size it needs, not a count of characters
    // written.
    if (length == 0 || length >= buffer.size()) return {};
    return std::wstring(buffer.data(), length);
}
}  // namespace

std::wstring GetModuleDirectory()
{
    std::vector<wchar_t> buffer(32768);
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A truncated path returns the full buffer size, so equality means failure too.
    if (length == 0 || length >= buffer.size()) return {};
    std::wstring path(buffer.data(), length);
    size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    return path.substr(0, slash + 1);
}

std::wstring MakeFullPath(const std::wstring& baseDirectory, const std::wstring& name)
{
    if (name.empty()) return {};
    std::wstring combined;
    bool absolute = (HasDriveLetter(name) && name.size() > 2 && IsSlash(name[2])) ||
                    (name.size() >= 2 && IsSlash(name[0]) && IsSlash(name[1]));
    const bool onBaseDrive = HasDriveLetter(name) && HasDriveLetter(baseDirectory) &&
                             ::CompareStringOrdinal(name.c_str(), 2, baseDirectory.c_str(), 2, TRUE) == CSTR_EQUAL;
    // "C:x" on the base's own drive is relative to the base, as if the base were current there.
    const std::wstring relative = !absolute && onBaseDrive ? name.substr(2) : name;
    if (absolute || baseDirectory.empty() || (HasDriveLetter(name) && !onBaseDrive)) {
        // Absolute, another drive or no base: the system resolves it as it would.
        combined = relative;
    } else if (!relative.empty() && IsSlash(relative[0])) {
        combined = RootOf(baseDirectory) + relative;
    } else {
        combined = baseDirectory;
        // back() needs a non-empty string; an empty base took the first branch.
        if (!IsSlash(combined.back())) combined += L'\\';
        combined += relative;
    }
    std::wstring full = FullPathName(combined);
    if (full.size() >= kMaxPath) return {};
    return full;
}
