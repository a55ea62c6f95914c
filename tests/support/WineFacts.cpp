/*
 * Looks up ntdll's wine_get_version export to tell Wine from Windows, and judges a Wine by the
 * start of its version text.
 */
#include "WineFacts.h"

#include <windows.h>

std::string WineVersion()
{
    using VersionFn = const char*(__cdecl*)();
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return {};
    const auto version =
        reinterpret_cast<VersionFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "wine_get_version")));
    return version != nullptr ? std::string(version()) : std::string();
}

// The dot keeps a version such as "100.1" from matching, and the empty text of plain Windows gives
// false.
bool WinInetKeepsTheFirstProxySettings() { return WineVersion().rfind("10.", 0) == 0; }
