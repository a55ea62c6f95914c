#pragma once
// Service interface of the serial-info plug-in: told which configuration
// file the host uses and which controller each candidate pen has. Its own
// operations follow the seven of I_PiPlugin; never reorder them.
#include "PluginInterfaces.h"

inline constexpr wchar_t kSerialNorInfoInterfaceId[] = L"I_PbSerialNorInfo";
inline constexpr wchar_t kSerialNorInfoPluginId[] = L"SerialNorInfo";

class I_PbSerialNorInfo : public I_PiPlugin {
public:
    virtual void SetConfigFile(const wchar_t* path) = 0;
    // chipModel: the controller model as decimal text, for example "27".
    virtual void SetChipModel(int handle, wchar_t driveLetter, const char* chipModel) = 0;
};
