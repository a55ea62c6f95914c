/*
 * Turns device calls into pen commands for one drive. OpenDevice returns the upper-case letter
 * code or -1, and the other methods refuse a handle outside 'A' to 'Z' before they use it as a
 * drive letter again.
 */
#include "platform/device/C_StandInDeviceConnecter.h"

#include <cwctype>
#include <vector>
#include "TQM5520BVYRLIB/ControllerCommands.h"
#include "platform/device/PenTransport.h"

namespace {

bool IsDriveLetter(int code)
{
    return code >= 'A' && code <= 'Z';
}

} // namespace

C_StandInDeviceConnecter::C_StandInDeviceConnecter()
{
    SetInterfaceID(kDeviceConnecterInterfaceId);
    SetPluginID(kDeviceConnecterPluginId);
}

int C_StandInDeviceConnecter::OpenDevice(char driveLetter)
{
    // Upper case makes 'e' and 'E' the same handle, 69.
    const int letter = std::towupper(static_cast<unsigned char>(driveLetter));
    if (!IsDriveLetter(letter) || !CanReachPen(static_cast<char>(letter))) return -1;
    return letter;
}

bool C_StandInDeviceConnecter::CheckDevice(int handle, int* value)
{
    if (!IsDriveLetter(handle)) return false;
    uint8_t answer[2] = {};
    if (!SendPenCommand(static_cast<char>(handle), IdentificationQuery(answer))) return false;
    // First byte high: A5 A5 gives 42405. The value is set even when the answer then fails the
    // identification test.
    if (value != nullptr) *value = answer[0] << 8 | answer[1];
    return IsIdentificationAnswer(answer);
}

bool C_StandInDeviceConnecter::CloseDevice(int handle)
{
    return IsDriveLetter(handle);
}

void C_StandInDeviceConnecter::ReadSectors(int handle, void* buffer, unsigned int firstSector, unsigned int count)
{
    if (!IsDriveLetter(handle) || buffer == nullptr || count == 0 || count > kMaxBlocksPerCommand) return;
    // Read into a buffer of our own, so a failed read leaves the caller's as it was.
    std::vector<unsigned char> data(static_cast<std::size_t>(count) * kBlockSize);
    // The command takes a byte offset, widened to 64 bits before multiplying: with 512-byte
    // blocks, sector 8388608 starts at 4294967296, just past 32 bits.
    const auto command =
        ReadDataCommand(static_cast<uint64_t>(firstSector) * kBlockSize, count * kBlockSize, data.data());
    if (command && SendPenCommand(static_cast<char>(handle), *command))
        std::copy(data.begin(), data.end(), static_cast<unsigned char*>(buffer));
}
