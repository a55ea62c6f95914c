#pragma once
// The record of the pen in use: how it is found among the removable drives,
// its identity, its space, and the write of a book onto it.
#include <cstdint>
#include <functional>
#include <string>

class C_ToolContext;
class C_FileData;
class BookCopyBuffer;
class I_PiPluginFacade;
class I_PbDeviceConnecter;
class I_PbSerialNorInfo;

class C_DeviceMgr {
public:
    // Answers of QueryChipModel.
    enum ChipQueryResult { ChipReplyAccepted = 0, ChipReplyWrongSignature = 1, ChipQueryNotSent = 2 };

    static constexpr uint16_t kPenControllerModel = 27;

    void SetOwner(C_ToolContext* owner) { m_owner = owner; }
    C_ToolContext* Owner() const { return m_owner; }

    // Window thread, once, before the workers start: obtains the device
    // extensions from the facade and hands the serial-info component the
    // tool's configuration file. A facade without them leaves every drive
    // not a pen.
    void Initialize(I_PiPluginFacade* facade);

    // Main work thread.
    void Scan();
    bool FindPen();
    void CheckRemoval();
    // The pen in use went away unnoticed (its removal notice not handled
    // yet): it is no longer in use.
    void Forget() { m_present = 0; }
    bool IsPresent() const;
    // Whether the drive under the pen's letter is still the volume the pen
    // was found on: another stick may take the letter of a pen pulled out.
    // True when the pen's volume serial number could not be read.
    bool IsSameVolume() const;

    int QueryChipModel(char driveLetterByte, uint16_t& controllerModel);
    void ReadIdentity();
    std::wstring BookListFileName() const;

    // Window thread, on a copy of the record: sizes in gigabytes of 2^30 bytes.
    bool GetSpace(float& totalSize, float& usedSize) const;

    // Where a book whose data file is sourcePath goes on the pen.
    std::wstring BookPath(const std::wstring& sourcePath) const;
    // How a book's write ended.
    enum class PenWrite {
        Written,  // on the pen, or nothing to write (a record that stands for archives)
        Failed,   // events 27 or 28 raised
        PenGone,  // status 30 posted
        Stopped,  // `stop` asked for the end; nothing reported
    };
    // Writes one fetched book onto the pen through the run's copy buffer;
    // reports status 30 and events 27, 28 through the owner. `stop` (cancel,
    // the tool closing) is asked between the chunks.
    PenWrite WriteBookToPen(const C_FileData& record, BookCopyBuffer& buffer,
                            const std::function<bool()>& stop = {});

    bool Present() const { return m_present != 0; }
    wchar_t DriveLetter() const { return m_driveLetter; }
    char DriveLetterByte() const { return m_driveLetterByte; }
    int32_t Handle() const { return m_handle; }
    uint16_t ControllerModel() const { return m_controllerModel; }
    const std::wstring& ModelName() const { return m_modelName; }
    I_PiPluginFacade* Facade() const { return m_facade; }

private:
    std::wstring RootPath() const;

    C_ToolContext* m_owner = nullptr;
    I_PiPluginFacade* m_facade = nullptr;
    I_PbDeviceConnecter* m_connecter = nullptr;
    I_PbSerialNorInfo* m_serialInfo = nullptr;
    int32_t m_handle = 0;
    wchar_t m_driveLetter = L'\0';
    uint8_t m_present = 0;
    uint16_t m_controllerModel = 0;
    char m_driveLetterByte = '\0';
    std::wstring m_modelName;
    uint32_t m_volumeSerial = 0;
    bool m_volumeKnown = false;
};
