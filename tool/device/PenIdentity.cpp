/*
 * Builds the query bytes for the pen's controller, decodes the controller's reply, and turns an
 * identity sector into a model name. These functions work on bytes in memory and do no device
 * access, so sending the query and reading the sector are left to the caller.
 */
#include "tool/device/PenIdentity.h"

#include <windows.h>
#include <cstring>

namespace {

constexpr std::size_t kFirstEntry = 16;
constexpr std::size_t kEntrySize = 32;
// The table ends at 16 + 6 * 32 = 208, well inside the 512-byte sector.
constexpr std::size_t kEntryCount = 6;
constexpr std::size_t kModelOffset = 2;
constexpr std::size_t kModelLength = 3;

bool NamesModel(unsigned char type)
{
    return type == 10 || type == 11 || type == 12;
}

std::wstring FromUtf8(const unsigned char* text, std::size_t length)
{
    if (length == 0) return {};
    wchar_t wide[kModelLength + 1] = {};
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(text),
                                            static_cast<int>(length), wide, kModelLength);
    return std::wstring(wide, count > 0 ? count : 0);
}

} // namespace

std::array<unsigned char, 16> ChipModelQuery()
{
    return {0xF6, 0xF0, 0x07, 0x01, 0x08};
}

bool ReadChipReply(const unsigned char (&reply)[kChipReplySize], uint16_t& model)
{
    if (reply[0] != 0x11 || reply[1] != 0x11) return false;
    // Low byte first: bytes 0x34, 0x12 give 0x1234.
    model = static_cast<uint16_t>(reply[2] | reply[3] << 8);
    return true;
}

std::wstring ModelNameFromIdentitySector(const unsigned char (&sector)[kSectorSize])
{
    std::wstring modelName;
    for (std::size_t index = 0; index < kEntryCount; ++index) {
        const unsigned char* entry = sector + kFirstEntry + index * kEntrySize;
        if (!NamesModel(entry[0])) continue;
        const unsigned char* model = entry + kModelOffset;
        // A name that fills its three bytes has no terminator, so the length is capped.
        const std::size_t length = ::strnlen(reinterpret_cast<const char*>(model), kModelLength);
        modelName = L"VT-" + FromUtf8(model, length);
    }
    return modelName;
}
