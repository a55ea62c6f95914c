/*
 * Answers SCSI commands for a drive out of an ini file instead of hardware. SimulatePenCommand
 * finds the drive's section, chooses the kind of reply by the first command bytes, and builds it
 * either from hexadecimal text or as blocks of zeros with the identity sector laid in. AnswerIn
 * then fits the reply to the command's buffer. The settings are looked up again for each command,
 * and nothing is kept between calls.
 */
#include "platform/device/PenSimulator.h"

#include <windows.h>
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <exception>
#include <string>
#include <vector>
#include "TQM5520BVYRLIB/ControllerCommands.h"
#include "shared/win/UniqueHandle.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr wchar_t kDefaultControllerReply[] = L"11 11 1B 00 00 00 00 00";
constexpr wchar_t kDefaultIdentificationAnswer[] = L"A5 A5";
constexpr std::size_t kEntryCount = 6;
constexpr std::size_t kFirstEntryOffset = 16;
constexpr std::size_t kEntrySize = 32;

std::wstring ProgramFolder()
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring path(buffer.data(), length);
    // Keeps the trailing backslash, so a file name can be appended directly. Without a backslash,
    // npos plus one wraps to 0 and the folder is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

struct SimulatedDrive {
    std::wstring file;
    std::wstring section;

    // The fallback stands in only for a missing key. A key with an empty value gives an empty
    // text, which is how a section can make a command fail.
    std::wstring Read(const wchar_t* key, const wchar_t* fallback) const
    {
        std::vector<wchar_t> buffer(4096);
        const DWORD length = ::GetPrivateProfileStringW(section.c_str(), key, fallback, buffer.data(),
                                                        static_cast<DWORD>(buffer.size()), file.c_str());
        return std::wstring(buffer.data(), length);
    }
};

std::optional<SimulatedDrive> FindDrive(char driveLetter)
{
    SimulatedDrive drive{ProgramFolder() + L"PenSimulator.ini",
                         std::wstring(1, static_cast<wchar_t>(std::towupper(static_cast<unsigned char>(driveLetter))))};
    if (::GetFileAttributesW(drive.file.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    std::vector<wchar_t> names(32768);
    const DWORD length = ::GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                                          drive.file.c_str());
    // The names lie one behind the other, each with its own zero, so the step is the length plus
    // one; an empty name ends the list.
    for (const wchar_t* name = names.data(); name < names.data() + length && *name != L'\0';
         name += std::wcslen(name) + 1) {
        if (_wcsicmp(name, drive.section.c_str()) == 0) return drive;
    }
    return std::nullopt;
}

// Hexadecimal bytes separated by blanks; empty when the text holds none.
Bytes ParseHex(const std::wstring& text)
{
    Bytes bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t used = 0;
        const std::wstring rest = text.substr(at);
        unsigned long value = 0;
        try {
            // The count of used characters includes leading blanks: for "A5 A5" it is 2, then 3,
            // which reaches the end. Text that is no number ends the loop and keeps the bytes read
            // so far.
            value = std::stoul(rest, &used, 16);
        } catch (const std::exception&) {
            break;
        }
        bytes.push_back(static_cast<uint8_t>(value));
        at += used;
    }
    return bytes;
}

Bytes ReadWholeFile(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // Always one full block: a missing or short file leaves zeros and a longer one is cut.
    // AnswerRead relies on this size when it copies the sector into its reply.
    Bytes bytes(kBlockSize, 0);
    DWORD read = 0;
    if (file) ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    return bytes;
}

Bytes IdentitySector(const SimulatedDrive& drive)
{
    std::wstring sectorFile = drive.Read(L"IdentitySector", L"");
    if (!sectorFile.empty()) {
        // A path with neither a colon nor a leading backslash is taken from the ini file's folder,
        // not from the current directory.
        const bool relative = sectorFile.find(L':') == std::wstring::npos && sectorFile[0] != L'\\';
        return ReadWholeFile(relative ? drive.file.substr(0, drive.file.find_last_of(L'\\') + 1) + sectorFile
                                      : sectorFile);
    }
    Bytes sector(kBlockSize, 0);
    for (std::size_t index = 0; index < kEntryCount; ++index) {
        const std::wstring entry = drive.Read((L"Entry" + std::to_wstring(index + 1)).c_str(), L"");
        const std::size_t comma = entry.find(L',');
        // An entry without a comma is skipped and leaves its record zero; the later entries keep
        // their own places.
        if (entry.empty() || comma == std::wstring::npos) continue;
        // Entry1 starts at byte 16 and Entry6 at 176, ending before 208, well inside the block.
        uint8_t* record = sector.data() + kFirstEntryOffset + index * kEntrySize;
        // The number stops at the comma: "11,ABC" puts 11 into byte 0 and the letters into bytes 2
        // to 4, while byte 1 stays zero.
        record[0] = static_cast<uint8_t>(std::wcstoul(entry.c_str(), nullptr, 10));
        const std::wstring model = entry.substr(comma + 1);
        char utf8[16] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, model.c_str(), static_cast<int>(model.size()), utf8, sizeof utf8 - 1,
                              nullptr, nullptr);
        std::memcpy(record + 2, utf8, std::min<std::size_t>(std::strlen(utf8), 3));
    }
    return sector;
}

bool AnswerIn(const ScsiCommand& command, const Bytes& reply)
{
    if (command.inBuffer == nullptr) return true;
    auto* target = static_cast<uint8_t*>(command.inBuffer);
    // Clearing first means a reply shorter than the buffer is followed by zeros; a longer one is
    // cut to the buffer's length.
    std::memset(target, 0, command.inLength);
    std::memcpy(target, reply.data(), std::min<std::size_t>(reply.size(), command.inLength));
    return true;
}

bool AnswerConfigured(const ScsiCommand& command, const SimulatedDrive& drive, const wchar_t* key,
                      const wchar_t* fallback)
{
    const Bytes reply = ParseHex(drive.Read(key, fallback));
    return !reply.empty() && AnswerIn(command, reply);
}

bool AnswerRead(const ScsiCommand& command, const SimulatedDrive& drive)
{
    const auto& b = command.bytes;
    // READ(10) holds the block number in bytes 2 to 5 and the count in bytes 7 and 8, high byte
    // first: 00 1F FC 00 is block 2096128.
    const uint32_t firstBlock = static_cast<uint32_t>(b[2]) << 24 | b[3] << 16 | b[4] << 8 | b[5];
    const uint32_t blocks = static_cast<uint32_t>(b[7]) << 8 | b[8];
    Bytes data(static_cast<std::size_t>(blocks) * kBlockSize, 0);
    // The first test keeps the unsigned subtraction from wrapping. A read of 16 blocks from
    // 2096120 finds the sector at index 8, byte 4096 of the reply.
    if (kIdentitySectorNumber >= firstBlock && kIdentitySectorNumber - firstBlock < blocks) {
        const Bytes sector = IdentitySector(drive);
        std::copy(sector.begin(), sector.end(), data.begin() + (kIdentitySectorNumber - firstBlock) * kBlockSize);
    }
    return AnswerIn(command, data);
}

} // namespace

bool IsSimulatedPen(char driveLetter)
{
    return FindDrive(driveLetter).has_value();
}

std::optional<bool> SimulatePenCommand(char driveLetter, const ScsiCommand& command)
{
    const auto drive = FindDrive(driveLetter);
    if (!drive) return std::nullopt;
    const auto& b = command.bytes;
    if (b[0] == kVendorOperation && b[1] == 0xF0)
        return AnswerConfigured(command, *drive, L"ControllerReply", kDefaultControllerReply);
    if (b[0] == kVendorOperation && b[1] == 0x00)
        return AnswerConfigured(command, *drive, L"IdentificationAnswer", kDefaultIdentificationAnswer);
    if (b[0] == 0x28) return AnswerRead(command, *drive);
    // An unknown command fails here instead of giving nullopt, which would send it on to a real
    // volume.
    return false;
}
