/*
 * Feeds fixed bytes to the functions that recognise a pen: the query block, the controller's reply
 * and the identity sector. No drive is needed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include "tool/device/PenIdentity.h"

namespace {

TEST(ChipReply, SignatureAndModelWord)
{
    // The model is a little-endian word in bytes 2 and 3, so 1B 01 reads as 0x011B. Model 28 is
    // accepted at this level.
    const struct {
        unsigned char reply[8];
        bool accepted;
        uint16_t model;
    } cases[] = {
        {{0xF1, 0x11, 0x1B, 0x00}, false, 0},
        {{0x11, 0x11, 0x1B, 0x00}, true, 27},
        {{0x11, 0x11, 0x1C, 0x00}, true, 28},
        {{0x11, 0x11, 0x1B, 0x01}, true, 0x011B},
    };
    for (const auto& c : cases) {
        uint16_t model = 0;
        EXPECT_EQ(ReadChipReply(c.reply, model), c.accepted);
        EXPECT_EQ(model, c.model);
    }
}

TEST(ChipReply, QueryBlock)
{
    const auto query = ChipModelQuery();
    const unsigned char expected[16] = {0xF6, 0xF0, 0x07, 0x01, 0x08};
    EXPECT_EQ(std::memcmp(query.data(), expected, 16), 0);
}

struct Entry {
    unsigned char type;
    const char* model;
};

// Entries are 32 bytes long from offset 16, so index 5 starts at 176. No terminator is copied; the
// zeroed sector supplies it.
void PutEntry(unsigned char (&sector)[kSectorSize], int index, Entry entry)
{
    unsigned char* at = sector + 16 + index * 32;
    at[0] = entry.type;
    std::memcpy(at + 2, entry.model, std::strlen(entry.model));
}

TEST(IdentitySector, ModelNameFromTheLastQualifyingEntry)
{
    unsigned char sector[kSectorSize] = {};
    EXPECT_EQ(ModelNameFromIdentitySector(sector), L"");

    PutEntry(sector, 0, {3, "QRS"});
    PutEntry(sector, 1, {11, "ABC"});
    PutEntry(sector, 2, {12, "XYZ"});
    EXPECT_EQ(ModelNameFromIdentitySector(sector), L"VT-XYZ");

    // Position decides, not type: entry 5 replaces "XYZ" although its name is empty.
    PutEntry(sector, 5, {10, ""});
    EXPECT_EQ(ModelNameFromIdentitySector(sector), L"VT-");

    unsigned char utf8[kSectorSize] = {};
    PutEntry(utf8, 4, {10, "\xE4\xB8\xAD"}); // one Chinese character, three bytes
    EXPECT_EQ(ModelNameFromIdentitySector(utf8), L"VT-中");

    // Types 9 and 13 lie just outside the accepted 10 to 12.
    unsigned char only[kSectorSize] = {};
    PutEntry(only, 0, {13, "ABC"});
    PutEntry(only, 1, {9, "DEF"});
    EXPECT_EQ(ModelNameFromIdentitySector(only), L"");
}

} // namespace
