/*
 * Turns a ScsiCommand into a pass-through record, sends it with one control call and reduces the
 * outcome to 1 or 0. The data itself moves through the caller's buffer, to which the record only
 * points.
 */
#include "TQM5520BVYRLIB/ScsiRecord.h"

#include <cstring>

ScsiRecord BuildScsiRecord(const ScsiCommand& command)
{
    ScsiRecord record;
    std::memset(&record, 0, sizeof record);
    SCSI_PASS_THROUGH_DIRECT& header = record.header;
    header.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
    header.PathId = 0;
    header.TargetId = kScsiTargetId;
    header.Lun = 0;
    // The length is 16 even for commands that use fewer bytes; the rest are zero.
    header.CdbLength = static_cast<UCHAR>(command.bytes.size());
    header.SenseInfoLength = kScsiSenseLength;
    header.SenseInfoOffset = offsetof(ScsiRecord, sense);
    header.TimeOutValue = kScsiTimeOutSeconds;
    // A data phase needs both a buffer and a length. If both directions are set, the incoming one
    // wins.
    if (command.inLength > 0 && command.inBuffer != nullptr) {
        header.DataIn = SCSI_IOCTL_DATA_IN;
        header.DataBuffer = command.inBuffer;
        header.DataTransferLength = command.inLength;
    } else if (command.outLength > 0 && command.outBuffer != nullptr) {
        header.DataIn = SCSI_IOCTL_DATA_OUT;
        header.DataBuffer = const_cast<void*>(command.outBuffer);
        header.DataTransferLength = command.outLength;
    } else {
        // The transfer length and buffer stay zero from the memset, so no data moves.
        header.DataIn = SCSI_IOCTL_DATA_IN;
    }
    std::memcpy(header.Cdb, command.bytes.data(), command.bytes.size());
    return record;
}

int SendCommand(HANDLE device, const ScsiCommand& command)
{
    if (device == INVALID_HANDLE_VALUE) return 0;
    ScsiRecord record = BuildScsiRecord(command);
    DWORD returned = 0;
    const BOOL ok = ::DeviceIoControl(device, IOCTL_SCSI_PASS_THROUGH_DIRECT, &record, sizeof record,
                                      &record, sizeof record, &returned, nullptr);
    // The control call can succeed although the device refused the command, so the SCSI status is
    // checked as well.
    return ok && returned != 0 && record.header.ScsiStatus == 0 ? 1 : 0;
}
