/*
 * Reads a password line from a console with echo off, or from a redirected file or pipe as UTF-8.
 * The prompt goes to standard error, which leaves standard output free for the caller's result.
 * Both paths may leave line-end characters, which ReadPasswordLine strips at the end.
 */
#include "tool/engine/ProtectPassword/PasswordInput.h"

#include <windows.h>

#include <string>

namespace {

void WriteError(const wchar_t* text)
{
    DWORD written = 0;
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    // Fails when standard error is redirected; the text then goes out as single bytes, so it must
    // be plain ASCII.
    if (!::WriteConsoleW(error, text, static_cast<DWORD>(wcslen(text)), &written, nullptr)) {
        const std::string ascii(text, text + wcslen(text));
        ::WriteFile(error, ascii.data(), static_cast<DWORD>(ascii.size()), &written, nullptr);
    }
}

bool ReadConsoleLine(HANDLE input, DWORD mode, std::wstring& line)
{
    WriteError(L"Password: ");
    ::SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
    wchar_t buffer[512];
    DWORD read = 0;
    const bool ok = ::ReadConsoleW(input, buffer, 512, &read, nullptr) != FALSE;
    ::SetConsoleMode(input, mode);
    // With echo off the user's Enter does not move the cursor either.
    WriteError(L"\r\n");
    if (ok) line.assign(buffer, read);
    ::SecureZeroMemory(buffer, sizeof(buffer));
    return ok;
}

// Redirected input is taken as UTF-8.
bool ReadRedirectedLine(HANDLE input, std::wstring& line)
{
    std::string bytes;
    char byte = 0;
    DWORD read = 0;
    while (::ReadFile(input, &byte, 1, &read, nullptr) && read == 1 && byte != '\n') bytes.push_back(byte);
    // End of input fails, but a bare newline leaves read at 1 and counts as an empty line.
    if (bytes.empty() && read == 0) return false;
    const int chars = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    line.assign(static_cast<size_t>(chars), L'\0');
    if (chars > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &line[0], chars);
    }
    ::SecureZeroMemory(&bytes[0], bytes.size());
    return true;
}

}  // namespace

bool ReadPasswordLine(std::wstring& line)
{
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode succeeds just for a console handle, which selects the path.
    const bool ok = ::GetConsoleMode(input, &mode) ? ReadConsoleLine(input, mode, line)
                                                   : ReadRedirectedLine(input, line);
    while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) line.pop_back();
    return ok;
}
