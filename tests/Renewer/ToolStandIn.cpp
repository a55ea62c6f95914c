// Stands in for the tool in the updater's tests: it notes every start beside
// itself, and on request stays running until the test lets it go.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "../support/Utf8.h"
#include "shared/win/UniqueHandle.h"
#include "tests/Renewer/ToolStandIn.h"

namespace {
// Never outlives a test that forgot to let it go.
constexpr DWORD kLongestStayMs = 60000;

std::wstring OwnPath()
{
    std::vector<wchar_t> buffer(32768);
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::wstring(buffer.data(), length);
}

void NoteStart(const std::wstring& ownPath)
{
    const std::wstring marker = ownPath.substr(0, ownPath.find_last_of(L'\\') + 1) + kStartMarker;
    const std::wstring line = ownPath + L"\n";
    const std::string bytes = Utf8(line);
    UniqueFileHandle file(::CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    NoteStart(OwnPath());
    int count = 0;
    UniqueLocalMemory<LPWSTR*> arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (arguments && count >= 3 && std::wstring(arguments.get()[1]) == kStayOption) {
        UniqueKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, arguments.get()[2]));
        if (release) ::WaitForSingleObject(release.get(), kLongestStayMs);
    }
    return 0;
}
