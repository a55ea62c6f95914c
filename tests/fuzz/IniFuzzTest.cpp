// The ini trimming and ";" rule, alone and through the profile reader on
// real files: a value is never longer than its line or the 259 units the
// reader keeps, and never holds a ";".
#include <windows.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "FuzzLoop.h"
#include "ScratchFolder.h"
#include "tool/net/config/C_ConfigFileMgr.h"

namespace {

// The seeds cover quoted values, a section that appears twice, values made of semicolons, a byte
// order mark before the first section, and a 300-unit value that would break the 259-unit check
// below if it were returned whole.
const std::vector<std::string> kIniSeeds = {
    "[General]\r\nVersion=1.0 ; installed\r\n[Update]\r\nUpdatePath=https://localhost/update/version.ini\r\n"
    "AutoUpdate=1\r\n[ProxyAuthorization]\r\nUser=\r\nPSW=secret;x\r\n",
    "[Server]\nURL = \"https://localhost:8443/list/index.txt\" \n; comment\n[Server]\nURL=second\n",
    "[General]\r\nVersion=;;2.0;;3.0\r\n[Update]\r\nAutoUpdate=   ;\r\n",
    "\xEF\xBB\xBF[General]\nVersion=\xE7\x89\x88\xE6\x9C\xAC 2\n",
    "[Update]\r\nUpdatePath=" + std::string(300, 'u') + "\r\nAutoUpdate=-12abc",
};

// Joins each two bytes into one UTF-16 unit, low byte first, and drops an odd last byte: 3B 00 41
// gives just ";". So 1024 input bytes make at most 512 units, and a semicolon arises only where 3B
// is followed by a zero byte at an even offset.
std::wstring Widened(const std::string& bytes) {
    std::wstring text;
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number on an empty
    // input.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

bool IsTrimmed(const std::wstring& text) {
    // The empty test has to come first, since front() and back() are undefined on an empty string.
    return text.empty() || (!std::iswspace(text.front()) && !std::iswspace(text.back()));
}

// An empty piece passes all three checks, as find() locates an empty string in any text. Trimming
// is demanded only when the raw text has no semicolon, so a piece cut off before one may keep
// white space at its ends.
std::string CheckPiece(const std::wstring& raw, const std::wstring& piece) {
    if (piece.find(L';') != std::wstring::npos) return "the value holds a \";\"";
    if (raw.find(piece) == std::wstring::npos) return "the value is no part of the raw text";
    if (raw.find(L';') == std::wstring::npos && !IsTrimmed(piece)) return "a value without \";\" is not trimmed";
    return {};
}

TEST(IniFuzz, FirstValuePieceStaysInsideItsRawText) {
    FuzzParser("ini value rule", kIniSeeds, 1024, FuzzIterations(100000), [](const std::string& input) {
        const std::wstring raw = Widened(input);
        return CheckPiece(raw, FirstValuePiece(raw));
    });
}

TEST(IniFuzz, LoadKeepsShortValuesFromAnyFile) {
    ScratchFolder folder;
    const std::wstring path = folder / L"fuzz.ini";
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> pairs = {
        {L"General", L"Version"}, {L"Update", L"UpdatePath"}, {L"Update", L"AutoUpdate"},
        {L"ProxyAuthorization", L"PSW"}, {L"Server", L"URL"}};
    FuzzParser("ini file", kIniSeeds, 16384, FuzzIterations(1500), [&](const std::string& input) -> std::string {
        if (!WriteFileBytes(path, input)) return "the file could not be written";
        // A new manager for each input, so that no value loaded from the previous file can hide
        // what this one gives.
        C_ConfigFileMgr config;
        for (const auto& pair : pairs) config.AddKey(pair.first, pair.second);
        config.Load(path);
        for (const auto& pair : pairs) {
            const std::wstring value = config.GetValue(pair.first, pair.second);
            if (value.size() > 259) return "a value is longer than 259 units";
            if (value.find(L';') != std::wstring::npos) return "a value holds a \";\"";
        }
        // This key is not among the pairs registered above, so its value must stay empty whatever
        // the mutated file contains.
        if (!config.GetValue(L"General", L"Other").empty()) return "a pair never added has a value";
        return {};
    });
}

}  // namespace
