/*
 * Searches a block of bytes, converted to wide text, for error-page markers.
 */
#include "tool/net/http/ErrorPage.h"

#include <string>

bool HoldsErrorPage(const char* bytes, DWORD count)
{
    const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    // An empty block or a failed conversion gives length 0, hence false.
    if (length > 0) ::MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), &text[0], length);
    return text.find(L"404 Not Found") != std::wstring::npos || text.find(L"DOCTYPE ") != std::wstring::npos;
}
