#pragma once
// The device command library: plain C exports (default calling convention)
// that send the TQM5520B pen controller's commands through the platform's
// SCSI pass-through on the pen's volume. Command results are 1 on success
// and 0 on failure. Handles come from VYR_OpenDevice or VYR_OpenUSBDevice
// and are closed by the caller with CloseHandle. The controller answers its
// identification query with 0xA5 0xA5.
#include <windows.h>

extern "C" {

HANDLE VYR_OpenUSBDevice(int driveLetter);
HANDLE VYR_OpenDevice(int driveLetter);
int VYR_CheckDevice(int driveLetter);

int VYR_ReadFlashStatus(HANDLE device, unsigned char* buffer);
int VYR_AutoRead(HANDLE device, unsigned char* buffer, unsigned int flashAddress, unsigned short blockCount);
int VYR_AutoWrite(HANDLE device, const unsigned char* buffer, unsigned int flashAddress, unsigned short blockCount);
int VYR_FlashReset(HANDLE device);
int VYR_ChipErase(HANDLE device);
int VYR_GetID(HANDLE device, unsigned char* buffer);
int VYR_CheckSum(HANDLE device, unsigned char* buffer);
int VYR_SetCSValue(HANDLE device, int value);
int VYR_SectorErase(HANDLE device, unsigned short first, unsigned short second, unsigned char third);
int VYR_SetFlashKind(HANDLE device, int flashKind);
int VYR_SynchronizeTime(HANDLE device, unsigned short first, unsigned short second, unsigned short third);
int VYR_ResetChip(HANDLE device);

// Whole 512-byte blocks move: buffers must hold the byte count rounded up
// to a multiple of 512. More than 65535 blocks in one call are refused (0).
int USB_ReadData(HANDLE device, unsigned int offsetLow, unsigned int offsetHigh, unsigned int byteCount,
                 unsigned char* buffer);
int USB_WriteData(HANDLE device, unsigned int byteOffset, unsigned int byteCount, const unsigned char* buffer);
// The last logical block address, or 0 on failure.
unsigned int USB_ReadCapacity(HANDLE device);

int TQM5520B_BulkNone(HANDLE device, const unsigned char* commandBytes);
int TQM5520B_BulkIn(HANDLE device, const unsigned char* commandBytes, unsigned char* buffer, unsigned int length);
int TQM5520B_BulkOut(HANDLE device, const unsigned char* commandBytes, const unsigned char* buffer,
                     unsigned int length);
}
