// Stands in for a new version of the tool inside an update package: started
// by the updater, it notes its own path beside itself and shows a window
// until it is closed, as the tool's main window would; or, with a marker
// beside it, ends at once.
#include <windows.h>

#include <string>
#include <vector>

#include "shared/win/UniqueHandle.h"
#include "tests/update/UpdateTestNames.h"

namespace {
// Never outlives a test that forgot to close it.
constexpr UINT kLongestStayMs = 60000;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) ::DestroyWindow(window);
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    const std::wstring ownPath(buffer.data(), length);
    const std::wstring marker = ownPath.substr(0, ownPath.find_last_of(L'\\') + 1) + kNewVersionMarker;
    {
        UniqueFileHandle file(::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (file)
            ::WriteFile(file.get(), ownPath.data(), static_cast<DWORD>(ownPath.size() * sizeof(wchar_t)), &written,
                        nullptr);
    }
    if (::GetFileAttributesW((ownPath.substr(0, ownPath.find_last_of(L'\\') + 1) + kExitAtOnceMarker).c_str()) !=
        INVALID_FILE_ATTRIBUTES)
        return 3;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kNewVersionWindowClass;
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowW(kNewVersionWindowClass, L"DownloadTool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  200, 100, nullptr, nullptr, instance, nullptr);
    if (!window) return 2;
    ::SetTimer(window, 1, kLongestStayMs, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    return 0;
}
