// ProtectPassword --protect
//   Reads the proxy password from standard input (hidden on a console) and
//   writes its protected form, for [ProxyAuthorization] PSW, to standard
//   output. Run it as the user who runs the tool: only that user can read
//   the result back.
#include "tool/engine/ProtectPassword/PasswordInput.h"
#include "tool/net/config/ProtectedSetting.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void WriteText(DWORD stream, const std::wstring& text)
{
    const std::string ascii(text.begin(), text.end());
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(stream), ascii.data(), static_cast<DWORD>(ascii.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 || std::wcscmp(argv[1], L"--protect") != 0) {
        WriteText(STD_ERROR_HANDLE, L"usage: ProtectPassword --protect < password\r\n");
        return 2;
    }
    std::wstring password;
    if (!ReadPasswordLine(password)) {
        WriteText(STD_ERROR_HANDLE, L"no password given\r\n");
        return 1;
    }
    const std::wstring protectedForm = ProtectSetting(password);
    ::SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    if (protectedForm.empty()) {
        WriteText(STD_ERROR_HANDLE, L"the password could not be protected\r\n");
        return 1;
    }
    WriteText(STD_OUTPUT_HANDLE, protectedForm + L"\r\n");
    return 0;
}
