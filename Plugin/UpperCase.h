#pragma once
#include <string>

// The text in upper case by the platform's ordinal mapping, which covers
// letters beyond basic Latin and leaves letterless scripts as they are.
std::wstring ToUpperOrdinal(const std::wstring& text);
