// Stands in for the updater beside the update check's tests: it writes the
// command line it got and its arguments as the platform splits them, one
// per line, beside itself, and ends.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "shared/win/UniqueHandle.h"
#include "tests/update/UpdateTestNames.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    const std::wstring ownPath(buffer.data(), length);

    std::wstring record = std::wstring(::GetCommandLineW()) + L"\n";
    int count = 0;
    UniqueLocalMemory<LPWSTR*> arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    for (int i = 1; arguments && i < count; ++i) record += std::wstring(arguments.get()[i]) + L"\n";

    const std::wstring calls = ownPath.substr(0, ownPath.find_last_of(L'\\') + 1) + kRenewerCalls;
    UniqueFileHandle file(::CreateFileW(calls.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size() * sizeof(wchar_t)), &written,
                          nullptr);
    return 0;
}
