/*
 * Pins down the SCSI pass-through records that the command builders lead to, without needing a
 * device. A table pairs each builder call with its expected command bytes, direction and length;
 * one parameterised test turns the call into a record and compares every field. Separate tests
 * cover block counting, the decoding of replies and the refusal of an invalid handle.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include "TQM5520BVYRLIB/ControllerCommands.h"

namespace {

// Static storage keeps the pointer a command carries valid after its builder returns. The tests
// look only at whether that pointer is null.
unsigned char g_buffer[4096];

struct Expected {
    const char* name;
    // A callable rather than a finished command, so that the builder runs inside the test that
    // checks it.
    std::function<ScsiCommand()> build;
    std::vector<uint8_t> bytes; // leading command bytes; the rest must be 0
    // Commands without a data phase are expected to say "in" with length 0 and no buffer.
    UCHAR direction;
    ULONG length;
    bool hasBuffer;
};

// Offsets and sizes are given in bytes but sent as 512-byte blocks, high byte first. Reading 1000
// bytes at 0x200000400 becomes block 0x01000002 and, rounded up, 2 blocks, hence a length of 1024.
// Offset 1023 is rounded down to block 1. Values wider than their field keep the low byte: 0x2A7
// is sent as 0xA7.
std::vector<Expected> Cases()
{
    const UCHAR in = SCSI_IOCTL_DATA_IN;
    const UCHAR out = SCSI_IOCTL_DATA_OUT;
    return {
        {"identification", [] { static uint8_t a[2]; return IdentificationQuery(a); }, {0xF6, 0x00}, in, 2, true},
        {"ReadFlashStatus", [] { return ReadFlashStatusCommand(g_buffer); }, {0xF6, 0x01}, in, 2, true},
        {"AutoRead", [] { return AutoReadCommand(g_buffer, 0x12345678, 3); },
         {0xF6, 0x05, 0x06, 0x12, 0x34, 0x56, 0x78, 0x00, 0x03}, in, 1536, true},
        {"AutoRead none", [] { return AutoReadCommand(g_buffer, 7, 0); },
         {0xF6, 0x05, 0x06, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00}, in, 0, false},
        {"AutoWrite", [] { return AutoWriteCommand(g_buffer, 0xA0B0C0D0, 0x0102); },
         {0xF6, 0x06, 0x06, 0xA0, 0xB0, 0xC0, 0xD0, 0x01, 0x02}, out, 0x0102 * 512, true},
        {"FlashReset", [] { return FlashResetCommand(); }, {0xF6, 0x07}, in, 0, false},
        {"ChipErase", [] { return ChipEraseCommand(); }, {0xF6, 0x08}, in, 0, false},
        {"GetID", [] { return GetIdCommand(g_buffer); }, {0xF6, 0x09, 0x01}, in, 4, true},
        {"CheckSum", [] { return CheckSumCommand(g_buffer); }, {0xF6, 0x13, 0x01}, in, 2, true},
        {"SetCSValue", [] { return SetCsValueCommand(0x1234); }, {0xF6, 0x14, 0x01, 0x34}, in, 0, false},
        {"SectorErase", [] { return SectorEraseCommand(0x0102, 0x0304, 0x05); },
         {0xF6, 0x15, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05}, in, 0, false},
        {"SetFlashKind", [] { return SetFlashKindCommand(0x2A7); }, {0xF6, 0x16, 0xA7}, in, 0, false},
        {"SynchronizeTime", [] { return SynchronizeTimeCommand(2024, 0x0A0B, 0x0C0D); },
         {0xF6, 0x17, 0x00, 0x07, 0xE8, 0x0A, 0x0B, 0x0C, 0x0D}, in, 0, false},
        {"ResetChip", [] { return ResetChipCommand(); }, {0xF6, 0xFF}, in, 0, false},
        {"ReadData 1000 bytes", [] { return *ReadDataCommand(0x200000400ull, 1000, g_buffer); },
         {0x28, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x02}, in, 1024, true},
        {"ReadData remainder dropped", [] { return *ReadDataCommand(1023, 512, g_buffer); },
         {0x28, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01}, in, 512, true},
        {"ReadData nothing", [] { return *ReadDataCommand(0, 0, g_buffer); }, {0x28}, in, 0, false},
        {"WriteData", [] { return *WriteDataCommand(0xFFFFFE00u, 513, g_buffer); },
         {0x2A, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x02}, out, 1024, true},
        {"ReadCapacity", [] { static unsigned char r[8]; return ReadCapacityCommand(r); },
         {0x25, 0, 0, 0, 0, 0, 0, 0, 0x01}, in, 8, true},
    };
}

class CommandRecord : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CommandRecord, CarriesItsCommandBytesAndDataPhase)
{
    // The parameter is an index, and the table is built afresh for each test, so no state passes
    // between rows.
    const Expected expected = Cases()[GetParam()];
    SCOPED_TRACE(expected.name);
    const ScsiCommand command = expected.build();
    const ScsiRecord record = BuildScsiRecord(command);
    const SCSI_PASS_THROUGH_DIRECT& header = record.header;

    EXPECT_EQ(header.Length, sizeof(SCSI_PASS_THROUGH_DIRECT));
    EXPECT_EQ(header.PathId, 0);
    EXPECT_EQ(header.TargetId, 1);
    EXPECT_EQ(header.Lun, 0);
    EXPECT_EQ(header.CdbLength, 16);
    EXPECT_EQ(header.SenseInfoLength, 24);
    // The offset counts from the start of the record, which is why the sense area has to live in
    // the same struct as the header.
    EXPECT_EQ(header.SenseInfoOffset, offsetof(ScsiRecord, sense));
    EXPECT_EQ(header.TimeOutValue, 4000u);
    EXPECT_EQ(header.ScsiStatus, 0);
    EXPECT_EQ(header.DataIn, expected.direction);
    EXPECT_EQ(header.DataTransferLength, expected.length);
    // A builder may be given a buffer and still carry none: reading zero sectors must leave the
    // pointer null.
    EXPECT_EQ(header.DataBuffer != nullptr, expected.hasBuffer);

    std::vector<uint8_t> bytes = expected.bytes;
    // Pads the expectation with zeros to the full 16 bytes, so a stray value after the listed
    // bytes fails too.
    bytes.resize(16, 0);
    EXPECT_EQ(std::vector<uint8_t>(header.Cdb, header.Cdb + 16), bytes);
}

// The range follows the table's size, so a new row is tested without a change here.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandRecord, ::testing::Range<std::size_t>(0, Cases().size()));

TEST(CommandRecordLayout, SenseAreaFollowsTheHeader)
{
    // The header must not overlap the sense bytes, and the next check makes room for the 24 that
    // SenseInfoLength announces.
    EXPECT_GE(offsetof(ScsiRecord, sense), sizeof(SCSI_PASS_THROUGH_DIRECT));
    EXPECT_GE(sizeof(ScsiRecord), offsetof(ScsiRecord, sense) + 24);
}

TEST(BlockCommands, CountsWholeBlocksAndRefuseWhatSixteenBitsCannotName)
{
    EXPECT_EQ(BlockCountFor(0), 0u);
    EXPECT_EQ(BlockCountFor(1), 1u);
    EXPECT_EQ(BlockCountFor(512), 1u);
    EXPECT_EQ(BlockCountFor(1000), 2u);
    EXPECT_TRUE(ReadDataCommand(0, 0xFFFF * 512, g_buffer).has_value());
    // One byte more than 65535 blocks rounds up to 65536, which no longer fits the 16-bit count,
    // so the builder returns no command instead of a wrapped count of 0.
    EXPECT_FALSE(ReadDataCommand(0, 0xFFFF * 512 + 1, g_buffer).has_value());
    EXPECT_FALSE(WriteDataCommand(0, 0xFFFFFFFFu, g_buffer).has_value());
}

TEST(ReadCapacity, ReplyIsTheLastBlockAddressBigEndian)
{
    const unsigned char reply[8] = {0x00, 0x3F, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00};
    // The first four bytes are the address; the last four, here 0x200 or 512, must not affect it.
    EXPECT_EQ(LastBlockAddress(reply), 0x003FFFFFu);
}

TEST(Identification, OnlyTheControllersAnswerTwiceCounts)
{
    const uint8_t good[2] = {0xA5, 0xA5};
    const uint8_t half[2] = {0xA5, 0x00};
    const uint8_t none[2] = {0x00, 0x00};
    EXPECT_TRUE(IsIdentificationAnswer(good));
    EXPECT_FALSE(IsIdentificationAnswer(half));
    EXPECT_FALSE(IsIdentificationAnswer(none));
}

TEST(SendCommand, HandleMinusOneNeverReachesThePlatform)
{
    ::SetLastError(0x2468ACE);
    EXPECT_EQ(SendCommand(INVALID_HANDLE_VALUE, ResetChipCommand()), 0);
    // The value set beforehand survives, which shows that the refused call did not touch the
    // thread's last error.
    EXPECT_EQ(::GetLastError(), 0x2468ACEu);
}

} // namespace
