#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>
#include <cstring>
#include <memory>
#include <string>
#include "PenTestSupport.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "platform/device/IssSCSIDll.h"
#include "tool/device/C_DeviceMgr.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/engine/WorkKind.h"

namespace {

std::string Section(wchar_t letter, const std::string& keys)
{
    return "[" + std::string(1, static_cast<char>(letter)) + "]\r\n" + keys;
}

const char kPenKeys[] = "ControllerReply=11 11 1B 00 00 00 00 00\r\nEntry1=11,ABC\r\n";

// A folder-backed removable drive at the highest free letter below `below`.
struct Drive {
    explicit Drive(wchar_t below = L'Y') : drive(FreeDriveLetter(below), folder.Path()) {}
    wchar_t Letter() const { return drive.Letter(); }
    ScratchFolder folder;
    RemovableDrive drive;
};

TEST(PenIdentity, DecidesWhichDriveIsAPen)
{
    BundleFacade facade;
    ASSERT_TRUE(facade.Loaded());
    ScratchFolder sectors;
    std::string sector(512, '\0');
    sector[16 + 32] = 12;
    sector.replace(16 + 32 + 2, 3, "SEC");
    ASSERT_TRUE(WriteFileBytes(sectors / L"identity.bin", sector));

    const struct {
        const char* name;
        std::string keys;
        bool pen;
        const wchar_t* model;
    } cases[] = {
        {"wrong signature", "ControllerReply=F1 11 1B 00\r\nEntry1=11,ABC\r\n", false, L""},
        {"model 27", "ControllerReply=11 11 1B 00\r\nEntry1=3,QRS\r\nEntry2=11,ABC\r\nEntry3=12,XYZ\r\n", true,
         L"VT-XYZ"},
        {"model 28", "ControllerReply=11 11 1C 00\r\nEntry1=11,ABC\r\n", false, L""},
        {"query not sent", "ControllerReply=\r\nEntry1=11,ABC\r\n", false, L""},
        {"no identification", "IdentificationAnswer=00 00\r\nEntry1=11,ABC\r\n", false, L""},
        {"identity of zeros", "ControllerReply=11 11 1B 00\r\n", false, L""},
        {"model of a zero byte", "Entry4=10,\r\n", true, L"VT-"},
        {"sector file", "IdentitySector=" + std::string(sectors.Path().begin(), sectors.Path().end()) +
                            "identity.bin\r\n",
         true, L"VT-SEC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drive drive;
        ASSERT_TRUE(drive.drive.IsDefined());
        PenSimulatorFile simulator(Section(drive.Letter(), c.keys));
        C_DeviceMgr device;
        device.Initialize(&facade);
        EXPECT_EQ(device.FindPen(), c.pen);
        if (c.pen) {
            EXPECT_EQ(device.DriveLetter(), drive.Letter());
            EXPECT_EQ(device.ControllerModel(), 27);
            EXPECT_EQ(device.ModelName(), c.model);
            EXPECT_EQ(device.BookListFileName(), std::wstring(c.model) + L".txt");
        }
    }
}

TEST(PenIdentity, WithoutTheDeviceExtensionsNoDriveIsAPen)
{
    Drive drive;
    ASSERT_TRUE(drive.drive.IsDefined());
    PenSimulatorFile simulator(Section(drive.Letter(), kPenKeys));
    struct EmptyFacade : BundleFacade {
        I_PiPlugin* FindPlugin(const wchar_t*, const wchar_t*) override { return nullptr; }
    } empty;
    for (I_PiPluginFacade* facade : {static_cast<I_PiPluginFacade*>(nullptr), static_cast<I_PiPluginFacade*>(&empty)}) {
        C_DeviceMgr device;
        device.Initialize(facade);
        EXPECT_FALSE(device.FindPen());
        EXPECT_FALSE(device.IsPresent());
        EXPECT_EQ(device.BookListFileName(), L"");
    }
}

TEST(PenIdentity, TheLowerOfTwoPensWinsAndSpaceIsTheDrives)
{
    BundleFacade facade;
    Drive higher;
    Drive lower(static_cast<wchar_t>(higher.Letter() - 1));
    ASSERT_TRUE(higher.drive.IsDefined() && lower.drive.IsDefined());
    PenSimulatorFile simulator(Section(higher.Letter(), "Entry1=11,HHH\r\n") +
                               Section(lower.Letter(), "Entry1=11,LLL\r\n"));
    C_DeviceMgr device;
    device.Initialize(&facade);
    ASSERT_TRUE(device.FindPen());
    EXPECT_EQ(device.DriveLetter(), lower.Letter());
    EXPECT_EQ(device.ModelName(), L"VT-LLL");

    ULARGE_INTEGER total{}, free{};
    ASSERT_TRUE(::GetDiskFreeSpaceExW(lower.drive.Root().c_str(), nullptr, &total, &free));
    float totalSize = -1, usedSize = -1;
    ASSERT_TRUE(device.GetSpace(totalSize, usedSize));
    EXPECT_FLOAT_EQ(totalSize, static_cast<float>(total.QuadPart) / 1073741824.0f);
    EXPECT_FLOAT_EQ(usedSize, static_cast<float>(total.QuadPart - free.QuadPart) / 1073741824.0f);

    ASSERT_TRUE(lower.drive.Remove());
    EXPECT_FALSE(device.GetSpace(totalSize, usedSize));
}

TEST(StandInSender, CarriesTheQueryToTheSimulatedController)
{
    Drive drive;
    ASSERT_TRUE(drive.drive.IsDefined());
    PenSimulatorFile simulator(Section(drive.Letter(), "ControllerReply=11 11 1B 00 AA BB CC DD\r\n"));
    const unsigned char query[16] = {0xF6, 0xF0, 0x07, 0x01, 0x08};
    unsigned char reply[8] = {};
    ASSERT_EQ(SendSCSICMD2(drive.Letter(), query, reply, 8, 0, 0, 2), 1);
    const unsigned char expected[8] = {0x11, 0x11, 0x1B, 0x00, 0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_EQ(std::memcmp(reply, expected, 8), 0);
    const unsigned char unknown[16] = {0xF6, 0x42};
    EXPECT_EQ(SendSCSICMD2(drive.Letter(), unknown, reply, 8, 0, 0, 2), 0);
}

// The engine as the main window starts it, without the configuration works.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_facade.Loaded());
        ASSERT_NE(m_window.Handle(), nullptr);
        m_context.SetWindow(m_window.Handle());
        m_context.Device().SetOwner(&m_context);
        m_context.Device().Initialize(&m_facade);
        C_WorkFactory::Instance().SetContext(&m_context);
        m_context.SetMainRunable(std::make_shared<C_MainRunable>());
        m_context.MainThread().Start(m_context.MainRunable());
    }

    void TearDown() override { C_WorkFactory::Instance().SetContext(nullptr); }

    void PostStartArrival()
    {
        m_context.MainRunable()->Queue().Post(C_WorkFactory::Instance().Create(kDeviceArriveWork));
    }

    std::vector<std::wstring> DeviceList()
    {
        std::vector<std::wstring> paths;
        for (std::size_t i = 0; i < m_context.Store().deviceList.Count(); ++i)
            paths.push_back(m_context.Store().deviceList.At(i).DisplayPath());
        return paths;
    }

    BundleFacade m_facade;
    C_ToolContext m_context;
    DeviceWindow m_window{&m_context};
};

using Statuses = std::vector<int>;

TEST_F(Engine, FollowsPensAndSticksComingAndGoing)
{
    Drive second;
    Drive first(static_cast<wchar_t>(second.Letter() - 1));
    ASSERT_TRUE(first.drive.IsDefined() && second.drive.IsDefined());
    for (const wchar_t* folder : {L"课本点读", L"VYR"})
        ASSERT_TRUE(::CreateDirectoryW((first.folder / folder).c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(first.folder / L"VYR\\v.via", "v"));
    ASSERT_TRUE(WriteFileBytes(first.folder / L"课本点读\\k.via", "k"));
    ASSERT_TRUE(WriteFileBytes(first.folder / L"课本点读\\k.txt", "not a book"));
    PenSimulatorFile simulator(Section(first.Letter(), kPenKeys) + Section(second.Letter(), kPenKeys));
    const std::wstring firstDrive{first.Letter(), L':'};

    // Both pens plugged in at start: the lower letter is used, its books listed.
    PostStartArrival();
    EXPECT_EQ(m_window.WaitForStatuses({4, 5, 18, 19}), (Statuses{4, 5, 18, 19}));
    EXPECT_EQ(m_context.Device().DriveLetter(), first.Letter());
    EXPECT_EQ(DeviceList(), (std::vector<std::wstring>{firstDrive + L"/课本点读/k.via", firstDrive + L"/VYR/v.via"}));

    // A stick that is no pen comes and goes while the pen stays.
    Drive stick(static_cast<wchar_t>(first.Letter() - 1));
    ASSERT_TRUE(stick.drive.IsDefined());
    m_window.SendDeviceChange(DBT_DEVICEARRIVAL, stick.Letter());
    EXPECT_EQ(m_window.WaitForStatuses({4, 5}), (Statuses{4, 5}));
    ASSERT_TRUE(stick.drive.Remove());
    m_window.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, stick.Letter());
    EXPECT_EQ(m_window.WaitForStatuses({4, 5}), (Statuses{4, 5}));
    EXPECT_EQ(DeviceList().size(), 2u);

    // The pen in use goes: the rescan takes the other pen, whose lists
    // replace the first one's (the pen with neither book folder lists none).
    ASSERT_TRUE(first.drive.Remove());
    m_window.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, first.Letter());
    EXPECT_EQ(m_window.WaitForStatuses({4, 6, 5, 18, 19}), (Statuses{4, 6, 5, 18, 19}));
    EXPECT_EQ(m_context.Device().DriveLetter(), second.Letter());
    EXPECT_TRUE(m_context.Device().IsPresent());
    EXPECT_EQ(DeviceList().size(), 0u);

    // The last pen goes: no pen, the device list is emptied.
    ASSERT_TRUE(second.drive.Remove());
    m_window.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, second.Letter());
    EXPECT_EQ(m_window.WaitForStatuses({4, 6}), (Statuses{4, 6}));
    EXPECT_FALSE(m_context.Device().IsPresent());
    EXPECT_EQ(DeviceList().size(), 0u);

    // A stick arriving alone is no pen.
    Drive other(static_cast<wchar_t>(stick.Letter() - 1));
    ASSERT_TRUE(other.drive.IsDefined());
    m_window.SendDeviceChange(DBT_DEVICEARRIVAL, other.Letter());
    EXPECT_EQ(m_window.WaitForStatuses({4, 6}), (Statuses{4, 6}));
}

// Device notices may be handled in another order than they came (newer ones
// go first) and long after: each work looks at the pen that is there now, so
// the lists always end as those of the pen in the drive.
TEST_F(Engine, NoticesInAnyOrderEndWithThePenThatIsThere)
{
    // Each pen has a volume serial number of its own, there before its drive is.
    ScratchFolder firstPen;
    ScratchFolder secondPen;
    for (ScratchFolder* pen : {&firstPen, &secondPen}) {
        ASSERT_TRUE(::CreateDirectoryW((*pen / L"VYR").c_str(), nullptr));
        const bool first = pen == &firstPen;
        ASSERT_TRUE(WriteFileBytes(*pen / (first ? L"VYR\\first.via" : L"VYR\\second.via"), "book"));
        ASSERT_TRUE(WriteFileBytes(*pen / L".windows-serial", first ? "1111aaaa\n" : "2222bbbb\n"));
    }
    const wchar_t letter = FreeDriveLetter();
    auto drive = std::make_unique<RemovableDrive>(letter, firstPen.Path());
    ASSERT_TRUE(drive->IsDefined());
    PenSimulatorFile simulator(Section(letter, kPenKeys));
    const std::wstring root{letter, L':'};
    PostStartArrival();
    ASSERT_EQ(m_window.WaitForStatuses({4, 5, 18, 19}), (Statuses{4, 5, 18, 19}));

    // Pulled and put back before either notice is handled; the arrival goes
    // first: the same pen stays in use with its lists.
    ASSERT_TRUE(drive->Remove());
    drive = std::make_unique<RemovableDrive>(letter, firstPen.Path());
    ASSERT_TRUE(drive->IsDefined());
    m_window.SendDeviceChange(DBT_DEVICEARRIVAL, letter);
    m_window.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter);
    EXPECT_EQ(m_window.WaitForStatuses({4, 5, 4, 5}), (Statuses{4, 5, 4, 5}));
    EXPECT_EQ(DeviceList(), std::vector<std::wstring>{root + L"/VYR/first.via"});

    // Another pen takes the letter and only its arrival is handled: the first
    // pen's lists go, and the new pen's take their place.
    ASSERT_TRUE(drive->Remove());
    drive = std::make_unique<RemovableDrive>(letter, secondPen.Path());
    ASSERT_TRUE(drive->IsDefined());
    m_window.SendDeviceChange(DBT_DEVICEARRIVAL, letter);
    EXPECT_EQ(m_window.WaitForStatuses({4, 6, 5, 18, 19}), (Statuses{4, 6, 5, 18, 19}));
    EXPECT_EQ(DeviceList(), std::vector<std::wstring>{root + L"/VYR/second.via"});
    // Its removal notice, handled late, finds the pen there and changes nothing.
    m_window.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter);
    EXPECT_EQ(m_window.WaitForStatuses({4, 5}), (Statuses{4, 5}));
    EXPECT_EQ(DeviceList(), std::vector<std::wstring>{root + L"/VYR/second.via"});

    // Pulled, and back while its removal is handled: the rescan finds it,
    // and a pen that is back gets its lists again.
    ASSERT_TRUE(drive->Remove());
    m_window.SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, letter);
    ASSERT_EQ(m_window.WaitForStatuses({4}), Statuses{4});
    drive = std::make_unique<RemovableDrive>(letter, secondPen.Path());
    ASSERT_TRUE(drive->IsDefined());
    EXPECT_EQ(m_window.WaitForStatuses({6, 5, 18, 19}), (Statuses{6, 5, 18, 19}));
    EXPECT_EQ(DeviceList(), std::vector<std::wstring>{root + L"/VYR/second.via"});
    EXPECT_TRUE(m_context.Device().IsPresent());
}

} // namespace
