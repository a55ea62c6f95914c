/*
 * Tries the simulator first and opens the volume only for a drive it does not know.
 */
#include "platform/device/PenTransport.h"

#include "TQM5520BVYRLIB/VolumeHandle.h"
#include "platform/device/PenSimulator.h"
#include "shared/win/UniqueHandle.h"

bool SendPenCommand(char driveLetter, const ScsiCommand& command)
{
    // The condition tests whether there is an answer, not the answer itself, so a simulated
    // failure is returned and not retried on the volume.
    if (const auto simulated = SimulatePenCommand(driveLetter, command)) return *simulated;
    UniqueFileHandle volume(OpenVolume(static_cast<unsigned char>(driveLetter)));
    return volume && SendCommand(volume.get(), command) == 1;
}

bool CanReachPen(char driveLetter)
{
    if (IsSimulatedPen(driveLetter)) return true;
    const UniqueFileHandle volume(OpenVolume(static_cast<unsigned char>(driveLetter)));
    return static_cast<bool>(volume);
}
