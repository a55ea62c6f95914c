// How entry names are decoded, fed the bytes an archive stores: the UTF-8
// flag, the Info-ZIP Unicode Path field and its checksum, and the ANSI code
// page for everything else.
#include <windows.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>

#include "tool/net/zip/ZipEntryText.h"

namespace {

constexpr uint32_t kUtf8 = 0x0800;
// "第一课.bda" in UTF-8 and in code page 936.
const std::string kLessonUtf8 = "\xe7\xac\xac\xe4\xb8\x80\xe8\xaf\xbe.bda";
const std::string kLessonGbk = "\xb5\xda\xd2\xbb\xbf\xce.bda";
const std::wstring kLesson = L"\x7b2c\x4e00\x8bfe.bda";

std::wstring InAnsiCodePage(const std::string& bytes) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

std::string LittleEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xff);
    return out;
}

std::string Field(uint16_t tag, const std::string& body) {
    return LittleEndian(tag, 2) + LittleEndian(static_cast<uint32_t>(body.size()), 2) + body;
}

// An Info-ZIP Unicode Path field whose checksum is that of `madeFor`.
std::string UnicodePath(const std::string& madeFor, const std::string& name, char version = 1) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(madeFor.data()), static_cast<uInt>(madeFor.size()));
    return Field(0x7075, std::string(1, version) + LittleEndian(static_cast<uint32_t>(crc), 4) + name);
}

TEST(ZipEntryText, NamesAreDecodedAsTheirEntrySays) {
    // The fields other tools put there: extended time stamps, Unix ids.
    const std::string timeField = Field(0x5455, std::string("\x03\x01\x02\x03\x04", 5));
    struct Case {
        const char* what;
        std::string stored;
        uint32_t flag;
        std::string extra;
        std::optional<std::wstring> name;
    } cases[] = {
        {"flagged UTF-8", kLessonUtf8, kUtf8, "", kLesson},
        {"flagged, with other flags", kLessonUtf8, kUtf8 | 0x0008, "", kLesson},
        {"flagged but not UTF-8", "\xff\xfe.bda", kUtf8, "", std::nullopt},
        {"flagged, an overlong NUL", "a\xc0\x80.bda", kUtf8, "", std::nullopt},
        {"flagged: a NUL stays for the caller to refuse", std::string("a\0b.bda", 7), kUtf8, "",
         std::wstring(L"a\0b.bda", 7)},
        {"ASCII without the flag", "sub/a.bhd", 0, "", L"sub/a.bhd"},
        {"code page 936 without the flag", kLessonGbk, 0, "", InAnsiCodePage(kLessonGbk)},
        {"UTF-8 bytes without the flag", kLessonUtf8, 0, "", InAnsiCodePage(kLessonUtf8)},
        {"Unicode Path field", kLessonGbk, 0, UnicodePath(kLessonGbk, kLessonUtf8), kLesson},
        {"Unicode Path field after others", kLessonGbk, 0, timeField + UnicodePath(kLessonGbk, kLessonUtf8), kLesson},
        {"Unicode Path field made for another name", "renamed.bda", 0, UnicodePath(kLessonGbk, kLessonUtf8),
         L"renamed.bda"},
        {"Unicode Path field of an unknown version", kLessonGbk, 0, UnicodePath(kLessonGbk, kLessonUtf8, 2),
         InAnsiCodePage(kLessonGbk)},
        {"Unicode Path field that is not UTF-8", "x.bda", 0, UnicodePath("x.bda", "\xff.bda"), L"x.bda"},
        {"Unicode Path field cut short", kLessonGbk, 0,
         UnicodePath(kLessonGbk, kLessonUtf8).substr(0, 12), InAnsiCodePage(kLessonGbk)},
        {"Unicode Path field without a name", "x.bda", 0, UnicodePath("x.bda", ""), L"x.bda"},
        {"an extra field too short for its header", "x.bda", 0, "\x75\x70\x09", L"x.bda"},
        {"the flag wins over the field", "flagged.bda", kUtf8, UnicodePath("flagged.bda", kLessonUtf8),
         L"flagged.bda"},
        {"empty name", "", 0, "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.name, DecodeEntryName(c.stored, c.flag, c.extra));
    }
}

TEST(ZipEntryText, CommentsFollowTheFlagAndNeverFail) {
    EXPECT_EQ(kLesson, DecodeEntryComment(kLessonUtf8, kUtf8));
    EXPECT_EQ(InAnsiCodePage(kLessonUtf8), DecodeEntryComment(kLessonUtf8, 0));
    EXPECT_EQ(L"\xfffd.bda", DecodeEntryComment("\xff.bda", kUtf8));
    EXPECT_EQ(L"", DecodeEntryComment("", kUtf8));
}

}  // namespace
