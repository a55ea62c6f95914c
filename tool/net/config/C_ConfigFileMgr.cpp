/*
 * Holds a map from section and key to value, which AddKey fills with empty entries and Load then
 * completes from an ini file. Keys must therefore be added before Load; GetValue and SetValue
 * never create an entry.
 */
#include "tool/net/config/C_ConfigFileMgr.h"

#include <windows.h>

#include <cwctype>

namespace {

// Includes the terminating null, so a value is cut after 259 characters.
constexpr DWORD kValueBufferChars = 260;

}  // namespace

void C_ConfigFileMgr::AddKey(const std::wstring& section, const std::wstring& key)
{
    // emplace does nothing when the pair exists, which protects a value already loaded.
    m_values.emplace(std::make_pair(section, key), std::wstring());
}

std::wstring C_ConfigFileMgr::GetValue(const std::wstring& section, const std::wstring& key) const
{
    const auto found = m_values.find(std::make_pair(section, key));
    return found == m_values.end() ? std::wstring() : found->second;
}

bool C_ConfigFileMgr::SetValue(const std::wstring& section, const std::wstring& key,
                               const std::wstring& value)
{
    const auto found = m_values.find(std::make_pair(section, key));
    if (found == m_values.end()) return false;
    found->second = value;
    return true;
}

bool C_ConfigFileMgr::Load(const std::wstring& path)
{
    if (m_values.empty()) return false;
    bool allFound = true;
    for (auto& entry : m_values) {
        wchar_t buffer[kValueBufferChars] = {};
        const DWORD length = ::GetPrivateProfileStringW(entry.first.first.c_str(), entry.first.second.c_str(),
                                                        L"", buffer, kValueBufferChars, path.c_str());
        // A missing key and an empty value look the same here: the entry keeps its earlier value,
        // and the remaining pairs are still read.
        if (length == 0) {
            allFound = false;
            continue;
        }
        entry.second = FirstValuePiece(std::wstring(buffer, length));
    }
    return allFound;
}

std::wstring FirstValuePiece(const std::wstring& raw)
{
    std::size_t begin = 0;
    std::size_t end = raw.size();
    while (begin < end && std::iswspace(raw[begin])) ++begin;
    while (end > begin && std::iswspace(raw[end - 1])) --end;
    while (begin < end && raw[begin] == L';') ++begin;
    // For ";;abc;def" begin stands at 2 and this finds 5, giving "abc"; a text of semicolons alone
    // gives an empty piece.
    const std::size_t semicolon = raw.find(L';', begin);
    if (semicolon != std::wstring::npos && semicolon < end) end = semicolon;
    return raw.substr(begin, end - begin);
}
