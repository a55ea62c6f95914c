#pragma once
// Writes plug-in configuration files for the tests.
#include <string>

// The XML text written as UTF-8, or as UTF-16 with a byte order mark, each
// with a matching declaration in front.
bool WriteUtf8Xml(const std::wstring& path, const std::wstring& xml);
bool WriteUtf16Xml(const std::wstring& path, const std::wstring& xml);

// The text with every occurrence of `from` replaced by `to`.
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to);
