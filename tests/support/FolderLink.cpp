#include "FolderLink.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONGLONG kLinkDeadlineMs = 10000;

using UnixNameFunction = char*(__cdecl*)(const wchar_t*);

// The host's name for a Windows path, from Wine's own kernel32 export.
std::string HostPath(const std::wstring& path)
{
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    FARPROC found = ::GetProcAddress(kernel, "wine_get_unix_file_name");
    if (found == nullptr) return {};
    UnixNameFunction unixName = nullptr;
    static_assert(sizeof(unixName) == sizeof(found));
    std::memcpy(&unixName, &found, sizeof(found));
    char* name = unixName(path.c_str());
    if (name == nullptr) return {};
    std::string host(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return host;
}

std::wstring Widened(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Wine does not follow a host link whose target runs through the prefix's
// drive links, so the target is written relative to the link's folder.
std::string RelativeTarget(const std::string& hostLink, const std::string& hostTarget)
{
    std::vector<std::string> from = Parts(hostLink);
    from.pop_back();
    const std::vector<std::string> to = Parts(hostTarget);
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    std::string relative;
    for (size_t i = common; i < from.size(); ++i) relative += "../";
    for (size_t i = common; i < to.size(); ++i) relative += to[i] + (i + 1 < to.size() ? "/" : "");
    return relative.empty() ? "." : relative;
}

bool MakeWithHostLn(const std::wstring& link, const std::wstring& target)
{
    std::wstring folder = link;
    std::wstring targetFolder = target;
    while (!targetFolder.empty() && targetFolder.back() == L'\\') targetFolder.pop_back();
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    const std::string hostLink = HostPath(folder);
    const std::string hostTarget = HostPath(targetFolder);
    if (hostLink.empty() || hostTarget.empty()) return false;
    std::wstring commandLine =
        L"ln -s \"" + Widened(RelativeTarget(hostLink, hostTarget)) + L"\" \"" + Widened(hostLink) + L"\"";
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(L"Z:\\bin\\ln", writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace

bool MakeFolderLink(const std::wstring& link, const std::wstring& target)
{
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) &&
        (::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) &&
        ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (!MakeWithHostLn(link, target)) return false;
    // Wine does not wait for a host program: the link is looked for until it is there.
    const ULONGLONG deadline = ::GetTickCount64() + kLinkDeadlineMs;
    for (;;) {
        const DWORD attributes = ::GetFileAttributesW(link.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(20);
    }
}
