// Stands in for the tool in the updater's tests: it notes every start beside
// itself and shows a window until it is closed; on request it stays running
// without a window until the test lets it go, or ends at once.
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
constexpr UINT_PTR kLongestStayTimer = 1;

std::wstring OwnPath()
{
    std::vector<wchar_t> buffer(32768);
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::wstring(buffer.data(), length);
}

std::wstring OwnFolder() { const std::wstring own = OwnPath(); return own.substr(0, own.find_last_of(L'\\') + 1); }

void NoteStart(const std::wstring& ownPath)
{
    const std::wstring marker = OwnFolder() + kStartMarker;
    const std::string bytes = Utf8(ownPath + L"\n");
    UniqueFileHandle file(::CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) ::DestroyWindow(window);
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

int ShowWindowUntilClosed(HINSTANCE instance)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kStandInWindowClass;
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowW(kStandInWindowClass, L"DownloadTool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                  100, nullptr, nullptr, instance, nullptr);
    if (!window) return 2;
    ::SetTimer(window, kLongestStayTimer, kLongestStayMs, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    return 0;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    NoteStart(OwnPath());
    if (::GetFileAttributesW((OwnFolder() + kExitAtOnceMarker).c_str()) != INVALID_FILE_ATTRIBUTES) return 3;
    int count = 0;
    UniqueLocalMemory<LPWSTR*> arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (arguments && count >= 3 && std::wstring(arguments.get()[1]) == kStayOption) {
        UniqueKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, arguments.get()[2]));
        if (release) ::WaitForSingleObject(release.get(), kLongestStayMs);
        return 0;
    }
    return ShowWindowUntilClosed(instance);
}
