#include "tool/net/zip/ZipEntryText.h"

#include <windows.h>

#include <zlib.h>

namespace {

constexpr uint16_t kUnicodePathTag = 0x7075;
constexpr unsigned char kUnicodePathVersion = 1;
// Version byte and the CRC-32 of the stored name precede the UTF-8 name.
constexpr size_t kUnicodePathPrefix = 5;

uint32_t LittleEndian(const std::string& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<std::wstring> Convert(UINT codePage, DWORD flags, const std::string& bytes) {
    if (bytes.empty()) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, flags, bytes.data(), size, &text[0], length);
    return text;
}

std::optional<std::wstring> FromUtf8(const std::string& bytes) { return Convert(CP_UTF8, MB_ERR_INVALID_CHARS, bytes); }

std::wstring FromAnsi(const std::string& bytes) { return Convert(CP_ACP, 0, bytes).value_or(std::wstring()); }

// The UTF-8 name of the extra field's Unicode Path field when its checksum is
// that of the stored name: a tool that renamed the entry without knowing the
// field leaves one that no longer fits.
std::optional<std::string> UnicodePathOf(const std::string& extraField, const std::string& stored) {
    size_t at = 0;
    while (at + 4 <= extraField.size()) {
        const uint16_t tag = static_cast<uint16_t>(LittleEndian(extraField, at, 2));
        const size_t size = LittleEndian(extraField, at + 2, 2);
        at += 4;
        if (size > extraField.size() - at) return std::nullopt;
        if (tag == kUnicodePathTag && size > kUnicodePathPrefix &&
            static_cast<unsigned char>(extraField[at]) == kUnicodePathVersion) {
            const uLong storedCrc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(stored.data()),
                                          static_cast<uInt>(stored.size()));
            if (LittleEndian(extraField, at + 1, 4) != storedCrc) return std::nullopt;
            return extraField.substr(at + kUnicodePathPrefix, size - kUnicodePathPrefix);
        }
        at += size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> DecodeEntryName(const std::string& stored, uint32_t flag, const std::string& extraField) {
    if (flag & kZipUtf8Flag) return FromUtf8(stored);
    if (const std::optional<std::string> unicodePath = UnicodePathOf(extraField, stored)) {
        // A field that is not UTF-8 is no better than no field.
        if (std::optional<std::wstring> name = FromUtf8(*unicodePath)) return name;
    }
    return FromAnsi(stored);
}

std::wstring DecodeEntryComment(const std::string& stored, uint32_t flag) {
    if (flag & kZipUtf8Flag) return Convert(CP_UTF8, 0, stored).value_or(std::wstring());
    return FromAnsi(stored);
}
