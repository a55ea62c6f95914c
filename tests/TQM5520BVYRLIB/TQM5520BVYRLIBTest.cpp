/*
 * Loads the built DLL and calls it through its exported names, as a client program would. The
 * fixture loads the library for each test and looks functions up by name, taking their types from
 * the header. One helper runs the command exports on a given handle and joins the results into a
 * string, so a whole set of failures is checked in one comparison. The remaining tests cover
 * opening drives that are ordinary or absent.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include "ScratchFolder.h"
#include "TQM5520BVYRLIB/TQM5520BVYRLIB.h"
#include "shared/win/UniqueHandle.h"

namespace {

// The first three open or check a drive by letter; the other eighteen take a handle and are the
// ones RunAll calls.
const char* const kExports[] = {
    "VYR_OpenUSBDevice", "VYR_OpenDevice",   "VYR_CheckDevice",  "VYR_ReadFlashStatus", "VYR_AutoRead",
    "VYR_AutoWrite",     "VYR_FlashReset",   "VYR_ChipErase",    "VYR_GetID",           "VYR_CheckSum",
    "VYR_SetCSValue",    "VYR_SectorErase",  "VYR_SetFlashKind", "VYR_SynchronizeTime", "VYR_ResetChip",
    "USB_ReadData",      "USB_WriteData",    "USB_ReadCapacity", "TQM5520B_BulkNone",   "TQM5520B_BulkIn",
    "TQM5520B_BulkOut"};

class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The full path makes sure the freshly built library is tested, not another of the same
        // name on the search path.
        m_module.reset(::LoadLibraryW((DistDirectory() + L"TQM5520BVYRLIB.dll").c_str()));
        ASSERT_TRUE(m_module);
    }

    template <class Fn>
    Fn Get(const char* name)
    {
        // The cast through void* avoids a direct cast between unrelated function types. A missing
        // export gives null, and calling that would crash the test, so names must match exactly.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m_module.get(), name)));
    }

    // Runs every command export on one handle and returns their results.
    std::string RunAll(HANDLE device)
    {
        // Large enough for the biggest transfer below: a read of 1000 bytes is rounded up to two
        // blocks, 1024 bytes.
        unsigned char buffer[2048] = {};
        const unsigned char bytes[16] = {0xF6, 0x01};
        std::string results;
        // Widens each result to one type, so exports with different return types can share the
        // string. The trailing blank is part of the expected text.
        auto add = [&results](long long value) { results += std::to_string(value) + " "; };
        add(Get<decltype(&VYR_ReadFlashStatus)>("VYR_ReadFlashStatus")(device, buffer));
        add(Get<decltype(&VYR_AutoRead)>("VYR_AutoRead")(device, buffer, 0, 1));
        add(Get<decltype(&VYR_AutoWrite)>("VYR_AutoWrite")(device, buffer, 0, 1));
        add(Get<decltype(&VYR_FlashReset)>("VYR_FlashReset")(device));
        add(Get<decltype(&VYR_ChipErase)>("VYR_ChipErase")(device));
        add(Get<decltype(&VYR_GetID)>("VYR_GetID")(device, buffer));
        add(Get<decltype(&VYR_CheckSum)>("VYR_CheckSum")(device, buffer));
        add(Get<decltype(&VYR_SetCSValue)>("VYR_SetCSValue")(device, 1));
        add(Get<decltype(&VYR_SectorErase)>("VYR_SectorErase")(device, 1, 2, 3));
        add(Get<decltype(&VYR_SetFlashKind)>("VYR_SetFlashKind")(device, 1));
        add(Get<decltype(&VYR_SynchronizeTime)>("VYR_SynchronizeTime")(device, 1, 2, 3));
        add(Get<decltype(&VYR_ResetChip)>("VYR_ResetChip")(device));
        add(Get<decltype(&USB_ReadData)>("USB_ReadData")(device, 0, 0, 1000, buffer));
        add(Get<decltype(&USB_WriteData)>("USB_WriteData")(device, 512, 512, buffer));
        add(Get<decltype(&USB_ReadCapacity)>("USB_ReadCapacity")(device));
        add(Get<decltype(&TQM5520B_BulkNone)>("TQM5520B_BulkNone")(device, bytes));
        add(Get<decltype(&TQM5520B_BulkIn)>("TQM5520B_BulkIn")(device, bytes, buffer, 2));
        add(Get<decltype(&TQM5520B_BulkOut)>("TQM5520B_BulkOut")(device, bytes, buffer, 2));
        return results;
    }

    UniqueModule m_module;
};

// Eighteen zeros, one for each call in RunAll; adding or removing a call there means changing this
// too.
const char kAllFailed[] = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";

TEST_F(Library, ExportsAllTwentyOneFunctionsByPlainName)
{
    for (const char* name : kExports) {
        EXPECT_NE(::GetProcAddress(m_module.get(), name), nullptr) << name;
    }
}

TEST_F(Library, HandleMinusOneFailsEveryCommandWithoutCallingThePlatform)
{
    ::SetLastError(0x13579B);
    EXPECT_EQ(RunAll(INVALID_HANDLE_VALUE), kAllFailed);
    // The last error was set after the library was loaded, so an unchanged value shows that none
    // of the eighteen calls disturbed it.
    EXPECT_EQ(::GetLastError(), 0x13579Bu);
}

TEST_F(Library, AHandleThatIsNoDeviceFailsEveryCommand)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"plain.bin", "data"));
    // A plain file gives a handle that is valid to the platform, so the commands get past the
    // check for -1 and must fail on the request itself.
    UniqueFileHandle file(::CreateFileW((folder / L"plain.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    EXPECT_EQ(RunAll(file.get()), kAllFailed);
}

TEST_F(Library, RawCommandsWithoutCommandBytesAreRefused)
{
    unsigned char buffer[2] = {};
    EXPECT_EQ(Get<decltype(&TQM5520B_BulkNone)>("TQM5520B_BulkNone")(INVALID_HANDLE_VALUE, nullptr), 0);
    EXPECT_EQ(Get<decltype(&TQM5520B_BulkIn)>("TQM5520B_BulkIn")(INVALID_HANDLE_VALUE, nullptr, buffer, 2), 0);
    EXPECT_EQ(Get<decltype(&TQM5520B_BulkOut)>("TQM5520B_BulkOut")(INVALID_HANDLE_VALUE, nullptr, buffer, 2), 0);
}

// Separates the two ways of opening: one accepts any drive that opens, while the other also wants
// the controller's answer and gives back an invalid handle without it.
TEST_F(Library, AnOrdinaryDriveOpensButIsNoPen)
{
    // C: of the test prefix answers no controller query.
    UniqueFileHandle volume(Get<decltype(&VYR_OpenUSBDevice)>("VYR_OpenUSBDevice")('C'));
    EXPECT_TRUE(volume);
    EXPECT_EQ(Get<decltype(&VYR_OpenDevice)>("VYR_OpenDevice")('C'), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get<decltype(&VYR_CheckDevice)>("VYR_CheckDevice")('C'), 0);
}

TEST_F(Library, AMissingDriveDoesNotOpen)
{
    wchar_t root[] = L"A:\\";
    char letter = 'Z';
    // Searches downwards from Z and stops at the first letter with no drive behind it. If D to Z
    // are all taken, the loop ends at C and the assertion below fails the test instead of trying a
    // real drive.
    for (; letter > 'C'; --letter) {
        root[0] = static_cast<wchar_t>(letter);
        if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) break;
    }
    ASSERT_GT(letter, 'C');
    EXPECT_EQ(Get<decltype(&VYR_OpenUSBDevice)>("VYR_OpenUSBDevice")(letter), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get<decltype(&VYR_OpenDevice)>("VYR_OpenDevice")(letter), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get<decltype(&VYR_CheckDevice)>("VYR_CheckDevice")(letter), 0);
}

} // namespace
