#pragma once
// Service interface of the device connecter plug-in: reaches a pen by its
// drive letter. Its own operations follow the seven of I_PiPlugin; never
// reorder them.
#include "PluginInterfaces.h"

inline constexpr wchar_t kDeviceConnecterInterfaceId[] = L"I_PbDeviceConnecter";
inline constexpr wchar_t kDeviceConnecterPluginId[] = L"DeviceConnecter";

class I_PbDeviceConnecter : public I_PiPlugin {
public:
    // A connection handle for the drive; 0 or -1 when it is not a pen.
    virtual int OpenDevice(char driveLetter) = 0;
    // False when the opened drive is not a pen. The component may fill *value.
    virtual bool CheckDevice(int handle, int* value) = 0;
    // Gives up a connection handle; false for a handle it does not know.
    virtual bool CloseDevice(int handle) = 0;
    // Reads count sectors of 512 bytes from firstSector into buffer; on
    // failure the buffer stays as the caller filled it.
    virtual void ReadSectors(int handle, void* buffer, unsigned int firstSector,
                             unsigned int count) = 0;
};
