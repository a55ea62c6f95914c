/*
 * Upper-cases a copy in place, so the length stays the same.
 */
#include "UpperCase.h"

#include <windows.h>

std::wstring ToUpperOrdinal(const std::wstring& text)
{
    std::wstring upper = text;
    if (!upper.empty()) ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}
