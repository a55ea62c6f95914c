#pragma once
// A secret setting kept encrypted for the current Windows user (the
// platform's data protection), written as the marker followed by base64.
// Only that user, on that machine, can read it back.
#include <string>

inline constexpr wchar_t kProtectedSettingMarker[] = L"dpapi:";

bool IsProtectedSetting(const std::wstring& value);
// The protected form of `plain`; empty when the platform refused.
std::wstring ProtectSetting(const std::wstring& plain);
// The plain text of a protected value; false when it is not ours to read
// (another user's, damaged, or not protected at all).
bool UnprotectSetting(const std::wstring& value, std::wstring& plain);
