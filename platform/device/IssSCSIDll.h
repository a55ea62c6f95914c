#pragma once
// The outside SCSI sender the main program binds at load time: carries one
// 16-byte command block to the drive and reads replyLength bytes from it.
// Returns 1 when the command was carried out and the reply filled. The
// three trailing values are the sender's own and are passed as 0, 0, 2.
extern "C" int SendSCSICMD2(int driveLetter, const unsigned char* commandBlock, unsigned char* reply,
                            int replyLength, int reserved1, int reserved2, int mode);
