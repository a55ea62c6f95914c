#pragma once
// Per-user settings: string values under a key below HKEY_CURRENT_USER.
#include <optional>
#include <string>

std::optional<std::wstring> ReadUserString(const std::wstring& keyPath, const wchar_t* name);
// Creates the key when it is missing.
bool WriteUserString(const std::wstring& keyPath, const wchar_t* name, const std::wstring& value);
