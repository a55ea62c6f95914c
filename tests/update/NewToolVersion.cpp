// Stands in for a new version of the tool inside an update package: started
// by the updater, it notes its own path beside itself and ends.
#include <windows.h>

#include <string>
#include <vector>

#include "shared/win/UniqueHandle.h"
#include "tests/update/UpdateTestNames.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    const std::wstring ownPath(buffer.data(), length);
    const std::wstring marker = ownPath.substr(0, ownPath.find_last_of(L'\\') + 1) + kNewVersionMarker;
    UniqueFileHandle file(::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.get(), ownPath.data(), static_cast<DWORD>(ownPath.size() * sizeof(wchar_t)), &written,
                          nullptr);
    return 0;
}
