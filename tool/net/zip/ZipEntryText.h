#pragma once
// How the name and comment of a zip entry become UTF-16. An entry flagged as
// UTF-8 (general purpose bit 11) holds UTF-8; an entry without the flag that
// carries an Info-ZIP Unicode Path field (0x7075) made for its stored name
// takes its UTF-8 name from that field; every other text is in the system's
// ANSI code page, as archives made on a Windows system of that code page are.
#include <cstdint>
#include <optional>
#include <string>

constexpr uint32_t kZipUtf8Flag = 0x0800;

// The name as UTF-16; nothing for a name flagged as UTF-8 that is not UTF-8.
std::optional<std::wstring> DecodeEntryName(const std::string& stored, uint32_t flag, const std::string& extraField);
// Comments only inform: bytes that are not what the flag says are replaced.
std::wstring DecodeEntryComment(const std::string& stored, uint32_t flag);
