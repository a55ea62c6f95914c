#pragma once
// The command bytes of every operation of the device command library.
// Multi-byte values go into the command bytes most significant byte first.
#include <cstdint>
#include <optional>
#include "TQM5520BVYRLIB/ScsiRecord.h"

inline constexpr uint8_t kVendorOperation = 0xF6;
// The controller answers the identification query with this byte, twice.
inline constexpr uint8_t kIdentificationAnswer = 0xA5;
inline constexpr uint32_t kBlockSize = 512;
// READ(10)/WRITE(10) carry the block count in 16 bits.
inline constexpr uint32_t kMaxBlocksPerCommand = 0xFFFF;

ScsiCommand IdentificationQuery(uint8_t (&answer)[2]);
bool IsIdentificationAnswer(const uint8_t (&answer)[2]);

ScsiCommand ReadFlashStatusCommand(unsigned char* buffer);
ScsiCommand AutoReadCommand(unsigned char* buffer, uint32_t flashAddress, uint16_t blockCount);
ScsiCommand AutoWriteCommand(const unsigned char* buffer, uint32_t flashAddress, uint16_t blockCount);
ScsiCommand FlashResetCommand();
ScsiCommand ChipEraseCommand();
ScsiCommand GetIdCommand(unsigned char* buffer);
ScsiCommand CheckSumCommand(unsigned char* buffer);
ScsiCommand SetCsValueCommand(int value);
ScsiCommand SectorEraseCommand(uint16_t first, uint16_t second, uint8_t third);
ScsiCommand SetFlashKindCommand(int flashKind);
ScsiCommand SynchronizeTimeCommand(uint16_t first, uint16_t second, uint16_t third);
ScsiCommand ResetChipCommand();

// Block commands move whole 512-byte blocks: the byte count is rounded up,
// so the buffer must hold the rounded size. Empty when the count needs more
// blocks than one command can name, rather than moving fewer than asked.
std::optional<ScsiCommand> ReadDataCommand(uint64_t byteOffset, uint32_t byteCount, unsigned char* buffer);
std::optional<ScsiCommand> WriteDataCommand(uint32_t byteOffset, uint32_t byteCount, const unsigned char* buffer);
ScsiCommand ReadCapacityCommand(unsigned char (&reply)[8]);
uint32_t LastBlockAddress(const unsigned char (&reply)[8]);

uint32_t BlockCountFor(uint32_t byteCount);
