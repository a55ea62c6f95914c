#pragma once
// Stand-in for the outside device connecter. A handle is the drive's
// letter code: every call reaches the pen afresh through the pen transport,
// so there is nothing to keep open.
#include "shared/plugin/I_PbDeviceConnecter.h"
#include "shared/plugin/T_PluginTemplate.h"

class C_StandInDeviceConnecter : public T_PluginTemplate<I_PbDeviceConnecter> {
public:
    C_StandInDeviceConnecter();
    int OpenDevice(char driveLetter) override;
    bool CheckDevice(int handle, int* value) override;
    bool CloseDevice(int handle) override;
    void ReadSectors(int handle, void* buffer, unsigned int firstSector, unsigned int count) override;
};
