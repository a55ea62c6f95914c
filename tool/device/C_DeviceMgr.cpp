/*
 * Finds the pen among the removable drives and keeps the record of it. Initialize must run first,
 * since FindPen accepts no drive without both extensions. Scan waits, then FindPen puts each
 * removable drive through the connecter's check, the controller query and the identity sector; the
 * first to pass them is marked present by Scan. From then on IsPresent and IsSameVolume ask
 * Windows about the kept letter, and CheckRemoval drops the pen and scans again when the drive
 * there no longer fits.
 */
#include "tool/device/C_DeviceMgr.h"

#include <windows.h>
#include "platform/device/IssSCSIDll.h"
#include "shared/plugin/I_PbDeviceConnecter.h"
#include "shared/plugin/I_PbSerialNorInfo.h"
#include "tool/device/PenIdentity.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/ui/AppPaths.h"

namespace {

constexpr DWORD kMountDelayMs = 3000;
// 26 drives of "X:\" and a terminator each, and the final terminator.
constexpr DWORD kDriveStringsSize = 105;
constexpr char kChipModelText[] = "27";
constexpr float kBytesPerGigabyte = 1073741824.0f;

bool IsRemovable(const std::wstring& root)
{
    return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE;
}

template <class Service>
Service* FindService(I_PiPluginFacade* facade, const wchar_t* interfaceId, const wchar_t* pluginId)
{
    if (facade == nullptr) return nullptr;
    return dynamic_cast<Service*>(facade->FindPlugin(interfaceId, pluginId));
}

} // namespace

void C_DeviceMgr::Initialize(I_PiPluginFacade* facade)
{
    m_facade = facade;
    m_connecter = FindService<I_PbDeviceConnecter>(facade, kDeviceConnecterInterfaceId, kDeviceConnecterPluginId);
    m_serialInfo = FindService<I_PbSerialNorInfo>(facade, kSerialNorInfoInterfaceId, kSerialNorInfoPluginId);
    if (m_serialInfo != nullptr)
        m_serialInfo->SetConfigFile(MakeFullPath(GetModuleDirectory(), L"VYR3DownloadTool.ini").c_str());
}

void C_DeviceMgr::Scan()
{
    // Gives a freshly attached drive time to mount; an engine that stops
    // ends the wait and the scan.
    if (m_owner != nullptr) {
        if (m_owner->StopSignal().WaitFor(kMountDelayMs)) return;
    } else {
        ::Sleep(kMountDelayMs);
    }
    // FindPen only fills the record; the pen counts as present from here on.
    if (!Present() && FindPen()) m_present = 1;
}

bool C_DeviceMgr::FindPen()
{
    // Without the device extensions no drive can be told to be a pen.
    if (m_connecter == nullptr || m_serialInfo == nullptr) return false;
    wchar_t drives[kDriveStringsSize] = {};
    const DWORD length = ::GetLogicalDriveStringsW(kDriveStringsSize, drives);
    if (length == 0 || length > kDriveStringsSize) return false;
    // Each entry takes four characters, terminator included: drives C and E give length 8 and
    // offsets 0 and 4.
    for (DWORD offset = 0; offset < length; offset += 4) {
        const wchar_t* entry = drives + offset;
        if (::GetDriveTypeW(entry) != DRIVE_REMOVABLE) continue;
        // Letter byte and handle are overwritten for every removable drive tried, so they describe
        // a pen only once the search succeeds.
        m_driveLetterByte = static_cast<char>(entry[0] & 0xFF);
        m_handle = m_connecter->OpenDevice(m_driveLetterByte);
        if (m_handle == 0 || m_handle == -1) continue;
        int checkValue = 0;
        if (!m_connecter->CheckDevice(m_handle, &checkValue)) continue;
        // A query that could not be sent tells nothing: never judge the
        // drive by the model word of an earlier one.
        if (QueryChipModel(m_driveLetterByte, m_controllerModel) != ChipReplyAccepted) continue;
        if (m_controllerModel != kPenControllerModel) continue;
        m_serialInfo->SetChipModel(m_handle, static_cast<wchar_t>(m_driveLetterByte), kChipModelText);
        // Must be set before ReadIdentity and RootPath, which both use it.
        m_driveLetter = entry[0];
        ReadIdentity();
        // An empty model name means no pen: the search goes on with the next drive.
        if (!m_modelName.empty()) {
            DWORD serial = 0;
            m_volumeKnown = ::GetVolumeInformationW(RootPath().c_str(), nullptr, 0, &serial, nullptr, nullptr,
                                                    nullptr, 0) != FALSE;
            m_volumeSerial = serial;
            return true;
        }
    }
    return false;
}

void C_DeviceMgr::CheckRemoval()
{
    if (!Present()) return;
    if (IsRemovable(RootPath()) && IsSameVolume()) return;
    // Scan searches only while no pen is present, so the flag has to fall first; the call also
    // waits out the mount delay.
    m_present = 0;
    Scan();
}

bool C_DeviceMgr::IsPresent() const
{
    // The flag tells only what the last scan found; the drive type is asked anew.
    return Present() && IsRemovable(RootPath());
}

bool C_DeviceMgr::IsSameVolume() const
{
    if (!m_volumeKnown) return true;
    DWORD serial = 0;
    // A drive that no longer answers counts as another volume.
    return ::GetVolumeInformationW(RootPath().c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) &&
           serial == m_volumeSerial;
}

// controllerModel is written only for an accepted reply; otherwise the caller keeps its old value.
int C_DeviceMgr::QueryChipModel(char driveLetterByte, uint16_t& controllerModel)
{
    const auto query = ChipModelQuery();
    unsigned char reply[kChipReplySize] = {};
    if (SendSCSICMD2(static_cast<unsigned char>(driveLetterByte), query.data(), reply, kChipReplySize, 0, 0, 2) != 1)
        return ChipQueryNotSent;
    uint16_t model = 0;
    if (!ReadChipReply(reply, model)) return ChipReplyWrongSignature;
    controllerModel = model;
    return ChipReplyAccepted;
}

void C_DeviceMgr::ReadIdentity()
{
    // Cleared first, so that a return without extensions leaves no earlier drive's name.
    m_modelName.clear();
    if (m_connecter == nullptr || m_serialInfo == nullptr) return;
    unsigned char sector[kSectorSize] = {};
    m_connecter->ReadSectors(m_handle, sector, kIdentitySector, 1);
    m_serialInfo->SetChipModel(m_handle, m_driveLetter, kChipModelText);
    m_modelName = ModelNameFromIdentitySector(sector);
}

std::wstring C_DeviceMgr::BookListFileName() const
{
    return m_modelName.empty() ? std::wstring() : m_modelName + L".txt";
}

bool C_DeviceMgr::GetSpace(float& totalSize, float& usedSize) const
{
    ULARGE_INTEGER total{};
    ULARGE_INTEGER free{};
    if (!::GetDiskFreeSpaceExW(RootPath().c_str(), nullptr, &total, &free)) return false;
    totalSize = static_cast<float>(total.QuadPart) / kBytesPerGigabyte;
    // Subtracted as 64-bit integers before the conversion: 8 GiB in total with 2 GiB free gives
    // 6.0.
    usedSize = static_cast<float>(total.QuadPart - free.QuadPart) / kBytesPerGigabyte;
    return true;
}

std::wstring C_DeviceMgr::RootPath() const
{
    return std::wstring{m_driveLetter, L':', L'\\'};
}
