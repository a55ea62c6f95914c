/*
 * Builds the command bytes for the controller's operations without sending anything. Vendor
 * commands begin in Vendor, take their values through Put16 and Put32, and get a data phase from
 * In or Out. Block reads and writes share BlockTransfer, which can refuse a count. A command
 * stores only the caller's buffer pointer, so the buffer must stay alive until the command has
 * been sent.
 */
#include "TQM5520BVYRLIB/ControllerCommands.h"

namespace {

ScsiCommand Vendor(uint8_t subCommand)
{
    ScsiCommand command;
    command.bytes[0] = kVendorOperation;
    command.bytes[1] = subCommand;
    return command;
}

ScsiCommand In(ScsiCommand command, void* buffer, uint32_t length)
{
    command.inBuffer = buffer;
    command.inLength = length;
    return command;
}

ScsiCommand Out(ScsiCommand command, const void* buffer, uint32_t length)
{
    command.outBuffer = buffer;
    command.outLength = length;
    return command;
}

// Fills two bytes and drops anything above 16 bits: 0x1234 at 3 puts 0x12 in byte 3 and 0x34 in
// byte 4.
void Put16(CommandBytes& bytes, std::size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(CommandBytes& bytes, std::size_t at, uint32_t value)
{
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value & 0xFFFF);
}

// Bytes 3 to 6 carry the flash address, bytes 7 and 8 the block count.
ScsiCommand FlashTransfer(uint8_t subCommand, uint32_t flashAddress, uint16_t blockCount)
{
    ScsiCommand command = Vendor(subCommand);
    command.bytes[2] = 0x06;
    Put32(command.bytes, 3, flashAddress);
    Put16(command.bytes, 7, blockCount);
    return command;
}

std::optional<ScsiCommand> BlockTransfer(uint8_t operation, uint32_t blockAddress, uint32_t byteCount)
{
    const uint32_t blocks = BlockCountFor(byteCount);
    // Checked before Put16, which would cut 65536 blocks down to 0. The largest byte count
    // accepted is 65535 * 512 = 33553920.
    if (blocks > kMaxBlocksPerCommand) return std::nullopt;
    ScsiCommand command;
    command.bytes[0] = operation;
    Put32(command.bytes, 2, blockAddress);
    Put16(command.bytes, 7, blocks);
    return command;
}

} // namespace

ScsiCommand IdentificationQuery(uint8_t (&answer)[2])
{
    // The parameter is a reference to an array, so sizeof gives 2 and not the size of a pointer.
    return In(Vendor(0x00), answer, sizeof answer);
}

bool IsIdentificationAnswer(const uint8_t (&answer)[2])
{
    return answer[0] == kIdentificationAnswer && answer[1] == kIdentificationAnswer;
}

ScsiCommand ReadFlashStatusCommand(unsigned char* buffer) { return In(Vendor(0x01), buffer, 2); }

ScsiCommand AutoReadCommand(unsigned char* buffer, uint32_t flashAddress, uint16_t blockCount)
{
    // The product cannot overflow, as a 16-bit count times 512 stays below 2^25.
    return In(FlashTransfer(0x05, flashAddress, blockCount), buffer, blockCount * kBlockSize);
}

ScsiCommand AutoWriteCommand(const unsigned char* buffer, uint32_t flashAddress, uint16_t blockCount)
{
    return Out(FlashTransfer(0x06, flashAddress, blockCount), buffer, blockCount * kBlockSize);
}

ScsiCommand FlashResetCommand() { return Vendor(0x07); }
ScsiCommand ChipEraseCommand() { return Vendor(0x08); }

ScsiCommand GetIdCommand(unsigned char* buffer)
{
    ScsiCommand command = Vendor(0x09);
    command.bytes[2] = 0x01;
    return In(command, buffer, 4);
}

ScsiCommand CheckSumCommand(unsigned char* buffer)
{
    ScsiCommand command = Vendor(0x13);
    command.bytes[2] = 0x01;
    return In(command, buffer, 2);
}

ScsiCommand SetCsValueCommand(int value)
{
    ScsiCommand command = Vendor(0x14);
    command.bytes[2] = 0x01;
    // Only the low eight bits are sent: 300 goes out as 44.
    command.bytes[3] = static_cast<uint8_t>(value);
    return command;
}

ScsiCommand SectorEraseCommand(uint16_t first, uint16_t second, uint8_t third)
{
    ScsiCommand command = Vendor(0x15);
    command.bytes[2] = 0x06;
    Put16(command.bytes, 3, first);
    Put16(command.bytes, 5, second);
    command.bytes[7] = third;
    return command;
}

ScsiCommand SetFlashKindCommand(int flashKind)
{
    ScsiCommand command = Vendor(0x16);
    command.bytes[2] = static_cast<uint8_t>(flashKind);
    return command;
}

ScsiCommand SynchronizeTimeCommand(uint16_t first, uint16_t second, uint16_t third)
{
    ScsiCommand command = Vendor(0x17);
    Put16(command.bytes, 3, first);
    Put16(command.bytes, 5, second);
    Put16(command.bytes, 7, third);
    return command;
}

ScsiCommand ResetChipCommand() { return Vendor(0xFF); }

std::optional<ScsiCommand> ReadDataCommand(uint64_t byteOffset, uint32_t byteCount, unsigned char* buffer)
{
    // The shift turns bytes into blocks and drops the remainder: offset 1000 becomes block 1, so
    // the transfer starts at byte 512. Callers should pass multiples of 512.
    auto command = BlockTransfer(0x28, static_cast<uint32_t>(byteOffset >> 9), byteCount);
    if (command) *command = In(*command, buffer, BlockCountFor(byteCount) * kBlockSize);
    return command;
}

std::optional<ScsiCommand> WriteDataCommand(uint32_t byteOffset, uint32_t byteCount, const unsigned char* buffer)
{
    auto command = BlockTransfer(0x2A, byteOffset >> 9, byteCount);
    if (command) *command = Out(*command, buffer, BlockCountFor(byteCount) * kBlockSize);
    return command;
}

ScsiCommand ReadCapacityCommand(unsigned char (&reply)[8])
{
    ScsiCommand command;
    command.bytes[0] = 0x25;
    command.bytes[8] = 0x01;
    return In(command, reply, sizeof reply);
}

uint32_t LastBlockAddress(const unsigned char (&reply)[8])
{
    // The casts keep a top byte of 0x80 or more from being shifted into the sign bit of an int.
    return static_cast<uint32_t>(reply[0]) << 24 | static_cast<uint32_t>(reply[1]) << 16 |
           static_cast<uint32_t>(reply[2]) << 8 | reply[3];
}

uint32_t BlockCountFor(uint32_t byteCount)
{
    // Rounds up without first adding 511, which could overflow near the 32-bit limit. 1000 bytes
    // give 1 + 1 = 2 blocks, 1024 give 2, and 0 gives 0.
    return (byteCount >> 9) + ((byteCount & 0x1FF) != 0 ? 1 : 0);
}
