/*
 * Forms the exported C interface of the library and keeps no state between calls. A caller opens a
 * volume by drive letter and passes the handle to the command functions, which build a ScsiCommand
 * and give it to SendCommand. VYR_OpenDevice returns a handle only after the controller has
 * identified itself, while VYR_OpenUSBDevice leaves that check out. The TQM5520B_Bulk functions
 * take ready-made command bytes instead of building them.
 */
#include "TQM5520BVYRLIB/TQM5520BVYRLIB.h"

#include <cstring>
#include "TQM5520BVYRLIB/ControllerCommands.h"
#include "TQM5520BVYRLIB/VolumeHandle.h"
#include "shared/win/UniqueHandle.h"

namespace {

// Reads 16 bytes whatever the command, so the caller's array must be that long. The exports rule
// out null before calling.
ScsiCommand Raw(const unsigned char* commandBytes)
{
    ScsiCommand command;
    std::memcpy(command.bytes.data(), commandBytes, command.bytes.size());
    return command;
}

bool AnswersIdentification(HANDLE device)
{
    // Starts at zero, so a reply that never arrives cannot match the expected bytes.
    uint8_t answer[2] = {};
    return SendCommand(device, IdentificationQuery(answer)) == 1 && IsIdentificationAnswer(answer);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

extern "C" {

HANDLE VYR_OpenUSBDevice(int driveLetter)
{
    return OpenVolume(driveLetter);
}

HANDLE VYR_OpenDevice(int driveLetter)
{
    UniqueFileHandle device(OpenVolume(driveLetter));
    if (!device || !AnswersIdentification(device.get())) return INVALID_HANDLE_VALUE;
    // Gives up ownership; otherwise the destructor would close the handle being returned.
    return device.release();
}

// Opens the device just for the check and lets the handle go on return, so the answer describes
// that moment only.
int VYR_CheckDevice(int driveLetter)
{
    UniqueFileHandle device(VYR_OpenDevice(driveLetter));
    return device ? 1 : 0;
}

// The buffer must hold 2 bytes.
int VYR_ReadFlashStatus(HANDLE device, unsigned char* buffer)
{
    return SendCommand(device, ReadFlashStatusCommand(buffer));
}

// The buffer must hold blockCount * 512 bytes, so 8 blocks need 4096.
int VYR_AutoRead(HANDLE device, unsigned char* buffer, unsigned int flashAddress, unsigned short blockCount)
{
    return SendCommand(device, AutoReadCommand(buffer, flashAddress, blockCount));
}

int VYR_AutoWrite(HANDLE device, const unsigned char* buffer, unsigned int flashAddress, unsigned short blockCount)
{
    return SendCommand(device, AutoWriteCommand(buffer, flashAddress, blockCount));
}

int VYR_FlashReset(HANDLE device) { return SendCommand(device, FlashResetCommand()); }
int VYR_ChipErase(HANDLE device) { return SendCommand(device, ChipEraseCommand()); }
// The buffer must hold 4 bytes here, and 2 for VYR_CheckSum below.
int VYR_GetID(HANDLE device, unsigned char* buffer) { return SendCommand(device, GetIdCommand(buffer)); }
int VYR_CheckSum(HANDLE device, unsigned char* buffer) { return SendCommand(device, CheckSumCommand(buffer)); }
int VYR_SetCSValue(HANDLE device, int value) { return SendCommand(device, SetCsValueCommand(value)); }

int VYR_SectorErase(HANDLE device, unsigned short first, unsigned short second, unsigned char third)
{
    return SendCommand(device, SectorEraseCommand(first, second, third));
}

int VYR_SetFlashKind(HANDLE device, int flashKind) { return SendCommand(device, SetFlashKindCommand(flashKind)); }

int VYR_SynchronizeTime(HANDLE device, unsigned short first, unsigned short second, unsigned short third)
{
    return SendCommand(device, SynchronizeTimeCommand(first, second, third));
}

int VYR_ResetChip(HANDLE device) { return SendCommand(device, ResetChipCommand()); }

int USB_ReadData(HANDLE device, unsigned int offsetLow, unsigned int offsetHigh, unsigned int byteCount,
                 unsigned char* buffer)
{
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low
    // 512 give 0x100000200, which is block 0x800001.
    const uint64_t offset = static_cast<uint64_t>(offsetHigh) << 32 | offsetLow;
    const auto command = ReadDataCommand(offset, byteCount, buffer);
    // An empty command means too many blocks were asked for; nothing is sent then.
    return command ? SendCommand(device, *command) : 0;
}

// The offset has 32 bits, so a write starts below 4 GiB.
int USB_WriteData(HANDLE device, unsigned int byteOffset, unsigned int byteCount, const unsigned char* buffer)
{
    const auto command = WriteDataCommand(byteOffset, byteCount, buffer);
    return command ? SendCommand(device, *command) : 0;
}

// The count of blocks is one more than the result: 262143 means 262144 blocks, or 128 MiB at 512
// bytes each.
unsigned int USB_ReadCapacity(HANDLE device)
{
    unsigned char reply[8] = {};
    return SendCommand(device, ReadCapacityCommand(reply)) == 1 ? LastBlockAddress(reply) : 0;
}

int TQM5520B_BulkNone(HANDLE device, const unsigned char* commandBytes)
{
    if (commandBytes == nullptr) return 0;
    return SendCommand(device, Raw(commandBytes));
}

// Unlike USB_ReadData, the length is passed on without rounding, so it has to agree with what the
// command bytes ask for. With a null buffer or a length of 0 the command is still sent, but
// without a data phase.
int TQM5520B_BulkIn(HANDLE device, const unsigned char* commandBytes, unsigned char* buffer, unsigned int length)
{
    if (commandBytes == nullptr) return 0;
    ScsiCommand command = Raw(commandBytes);
    command.inBuffer = buffer;
    command.inLength = length;
    return SendCommand(device, command);
}

int TQM5520B_BulkOut(HANDLE device, const unsigned char* commandBytes, const unsigned char* buffer,
                     unsigned int length)
{
    if (commandBytes == nullptr) return 0;
    ScsiCommand command = Raw(commandBytes);
    command.outBuffer = buffer;
    command.outLength = length;
    return SendCommand(device, command);
}
}
