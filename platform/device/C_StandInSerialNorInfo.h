/*
 * Stores the configuration path and the chip model with its handle and drive letter, each call
 * replacing the earlier values. The texts are copied, so the caller's strings need not outlive the
 * call.
 */
#pragma once
// Stand-in for the outside serial-info component: it only keeps what the
// host tells it.
#include <string>
#include "shared/plugin/I_PbSerialNorInfo.h"
#include "shared/plugin/T_PluginTemplate.h"

class C_StandInSerialNorInfo : public T_PluginTemplate<I_PbSerialNorInfo> {
public:
    C_StandInSerialNorInfo()
    {
        SetInterfaceID(kSerialNorInfoInterfaceId);
        SetPluginID(kSerialNorInfoPluginId);
    }

    void SetConfigFile(const wchar_t* path) override { m_configFile = path != nullptr ? path : L""; }

    // A null model is kept as an empty text, since std::string cannot be assigned from a null
    // pointer.
    void SetChipModel(int handle, wchar_t driveLetter, const char* chipModel) override
    {
        m_handle = handle;
        m_driveLetter = driveLetter;
        m_chipModel = chipModel != nullptr ? chipModel : "";
    }

private:
    std::wstring m_configFile;
    int m_handle = 0;
    wchar_t m_driveLetter = L'\0';
    std::string m_chipModel;
};
