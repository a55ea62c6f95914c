// Stand-in for the outside SCSI sender: the command goes through the pen
// transport (simulator or pass-through).
#include "platform/device/IssSCSIDll.h"

#include <windows.h>
#include <cstring>
#include "platform/device/PenTransport.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

extern "C" int SendSCSICMD2(int driveLetter, const unsigned char* commandBlock, unsigned char* reply,
                            int replyLength, int, int, int)
{
    if (commandBlock == nullptr || reply == nullptr || replyLength <= 0) return 0;
    ScsiCommand command;
    std::memcpy(command.bytes.data(), commandBlock, command.bytes.size());
    command.inBuffer = reply;
    command.inLength = static_cast<uint32_t>(replyLength);
    return SendPenCommand(static_cast<char>(driveLetter & 0xFF), command) ? 1 : 0;
}
