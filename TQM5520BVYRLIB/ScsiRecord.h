#pragma once
// One SCSI command as the pen's controller receives it through the
// platform's pass-through: the record is built apart from the platform call
// so that every command can be checked without a device.
#include <windows.h>
#include <ntddscsi.h>
#include <array>
#include <cstddef>
#include <cstdint>

using CommandBytes = std::array<uint8_t, 16>;

// What one operation asks for: the command bytes and at most one data phase.
struct ScsiCommand {
    CommandBytes bytes{};
    void* inBuffer = nullptr;       // device to host
    uint32_t inLength = 0;
    const void* outBuffer = nullptr; // host to device
    uint32_t outLength = 0;
};

// The pass-through record followed by its sense area, sent as both the
// input and the output buffer of the control call.
struct ScsiRecord {
    SCSI_PASS_THROUGH_DIRECT header;
    ULONG filler;
    UCHAR sense[32];
};

#if !defined(_WIN64)
// The controller's driver expects the classic 32-bit layout.
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT) == 44, "pass-through header must be 44 bytes");
static_assert(offsetof(ScsiRecord, sense) == 48, "sense area must start at byte 48");
static_assert(sizeof(ScsiRecord) == 80, "command record must be 80 bytes");
#endif

inline constexpr uint8_t kScsiTargetId = 1;
inline constexpr uint8_t kScsiSenseLength = 24;
inline constexpr ULONG kScsiTimeOutSeconds = 4000;

ScsiRecord BuildScsiRecord(const ScsiCommand& command);

// 1 when the platform carried out the command and the device answered GOOD,
// else 0. The handle -1 never reaches the platform.
int SendCommand(HANDLE device, const ScsiCommand& command);
