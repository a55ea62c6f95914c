/*
 * Runs book copying and pen reading against a scratch folder mounted as a removable drive, so
 * results can be checked as plain files on disk. The fixture scans until the device record has
 * found the simulated pen, then each test hands book records to that record or runs the loading
 * work on the same context. Failures come back as numbered events or statuses posted to the test
 * window. Successful copies are judged by the bytes found in the pen's folder.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include "PenTestSupport.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "tool/device/BookFileWriter.h"
#include "tool/device/C_DeviceMgr.h"
#include "tool/device/C_FileData.h"
#include "tool/device/C_LoadFilesFromDeviceWork.h"
#include "tool/engine/C_ToolContext.h"

namespace {

using Events = std::vector<std::pair<int, std::wstring>>;

// A simulated pen in use by a device record that reports to a window.
class PenBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_drive.IsDefined());
        ASSERT_NE(m_window.Handle(), nullptr);
        // The window, owner and facade are all set before the scan, which needs the facade to
        // recognise the pen; every test relies on the pen being present afterwards.
        m_context.SetWindow(m_window.Handle());
        m_context.Device().SetOwner(&m_context);
        m_context.Device().Initialize(&m_facade);
        m_context.Device().Scan();
        ASSERT_TRUE(m_context.Device().IsPresent());
        ASSERT_TRUE(WriteFileBytes(m_local / L"Title.bda", std::string(5000, 'd')));
    }

    // Adds a complete record at the end of m_books. Every record shares the local Title.bda
    // whatever its server name, so a successful write always ends up as Title.via.
    C_FileData& Book(const std::wstring& serverName, std::size_t headerSize)
    {
        C_FileData& record = m_books.AddNew();
        record.SetDisplayPath(L"语文/" + serverName);
        record.SetServerName(serverName);
        record.SetDataFile(m_local / L"Title.bda");
        // The temporary string lives until this statement ends, so its pointer is valid for the
        // call only.
        record.AppendHeaderBytes(std::string(headerSize, 'h').data(), headerSize);
        record.SetHeaderDone(true);
        record.SetDataDone(true);
        return record;
    }

    std::wstring Drive() const { return std::wstring{m_drive.Letter(), L':'}; }
    std::wstring OnPen(const std::wstring& path) const { return m_pen / path; }

    // Declaration order matters: the drive takes its folder from m_pen, the simulator its letter
    // from m_drive, and the window the address of m_context. Destruction runs in reverse, so the
    // window goes before the context and the drive before its folder.
    ScratchFolder m_pen;
    ScratchFolder m_local;
    RemovableDrive m_drive{FreeDriveLetter(), m_pen.Path()};
    PenSimulatorFile m_simulator{m_drive.Letter()};
    BundleFacade m_facade;
    C_ToolContext m_context;
    DeviceWindow m_window{&m_context};
    C_FileDataMgr m_books;
    BookCopyBuffer m_buffer;
};

TEST_F(PenBooks, GoIntoTheBookFolderAsHeaderThenData)
{
    C_DeviceMgr& device = m_context.Device();
    // Only the first 608 header bytes reach the pen: the 700-byte header below loses its last 92,
    // giving a book of 608 + 5000 = 5608 bytes.
    const std::string expected = std::string(608, 'h') + std::string(5000, 'd');

    // Without the first book folder, books go to "VYR", which is created.
    EXPECT_EQ(device.BookPath(m_local / L"Title.bda"), Drive() + L"/VYR/Title.via");
    device.WriteBookToPen(Book(L"b/Title.bda", 700), m_buffer);
    EXPECT_EQ(ReadFileBytes(OnPen(L"VYR\\Title.via")), expected);

    ASSERT_TRUE(::CreateDirectoryW(OnPen(L"课本点读").c_str(), nullptr));
    // Only the file name of the local path counts; its folder is dropped and .bda becomes .via.
    EXPECT_EQ(device.BookPath(L"C:\\temp\\Title.bda"), Drive() + L"/课本点读/Title.via");
    ASSERT_TRUE(WriteFileBytes(OnPen(L"课本点读\\Title.via"), "an older copy"));
    device.WriteBookToPen(Book(L"b/Title.bda", 608), m_buffer);
    EXPECT_EQ(ReadFileBytes(OnPen(L"课本点读\\Title.via")), expected);
    EXPECT_FALSE(FileExists(OnPen(L"课本点读\\Title.via.part")));

    // Records that stand for archives, or are not complete, write nothing.
    ASSERT_TRUE(::DeleteFileW(OnPen(L"课本点读\\Title.via").c_str()));
    device.WriteBookToPen(Book(L"b/Title.bda.zip", 608), m_buffer);
    // Book() appends, so the record made incomplete here is the one at Count() - 1 on the next
    // line.
    Book(L"b/Title.bda", 608).SetDataDone(false);
    device.WriteBookToPen(m_books.At(m_books.Count() - 1), m_buffer);
    EXPECT_FALSE(FileExists(OnPen(L"课本点读\\Title.via")));
    // No events were read earlier in this test, so this also shows that the successful writes
    // reported none.
    EXPECT_EQ(m_window.WaitForEvents(1, 200), Events{});
}

TEST_F(PenBooks, FailuresAreReportedAndLeaveNoBookBehind)
{
    C_DeviceMgr& device = m_context.Device();

    // One byte short of the 608 needed; the event carries the record's display path, not its
    // server name.
    device.WriteBookToPen(Book(L"short.bda", 607), m_buffer);
    EXPECT_EQ(m_window.WaitForEvents(1), (Events{{27, L"语文/short.bda"}}));
    EXPECT_FALSE(FileExists(OnPen(L"VYR\\Title.via")));

    // Works only because the refused write above left no VYR folder: a file cannot be created
    // under a directory's name.
    ASSERT_TRUE(WriteFileBytes(OnPen(L"VYR"), "a file where the book folder should be"));
    device.WriteBookToPen(Book(L"b/Title.bda", 608), m_buffer);
    EXPECT_EQ(m_window.WaitForEvents(1), (Events{{28, Drive() + L"/VYR/"}}));

    ASSERT_TRUE(m_drive.Remove());
    device.WriteBookToPen(Book(L"b/Title.bda", 608), m_buffer);
    EXPECT_EQ(m_window.WaitForStatuses({30}, 5000), std::vector<int>{30});
}

// A book write cut off in an earlier run (the tool ended, or was ended,
// during it) left its hidden partial file: reading the pen removes it from
// both book folders and lists only the books; other files stay.
TEST_F(PenBooks, ReadingThePenRemovesPartialBooksLeftBehind)
{
    ASSERT_TRUE(::CreateDirectoryW(OnPen(L"VYR").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(OnPen(L"课本点读").c_str(), nullptr));
    for (const wchar_t* name : {L"VYR\\Old.via.part", L"课本点读\\Other.via.part", L"VYR\\Kept.via",
                                L"VYR\\notes.part", L"VYR\\Kept.via.partial"})
        ASSERT_TRUE(WriteFileBytes(OnPen(name), "bytes")) << name;
    // Only one of the two partial files is hidden, so removal is checked with and without the
    // attribute.
    ASSERT_TRUE(::SetFileAttributesW(OnPen(L"VYR\\Old.via.part").c_str(), FILE_ATTRIBUTE_HIDDEN));

    C_LoadFilesFromDeviceWork(&m_context).Execute();

    EXPECT_FALSE(FileExists(OnPen(L"VYR\\Old.via.part")));
    EXPECT_FALSE(FileExists(OnPen(L"课本点读\\Other.via.part")));
    for (const wchar_t* name : {L"VYR\\Kept.via", L"VYR\\notes.part", L"VYR\\Kept.via.partial"})
        EXPECT_TRUE(FileExists(OnPen(name))) << name;
    C_FileDataMgr& books = m_context.Store().deviceList;
    // notes.part and Kept.via.partial stay on the pen but are not listed, since neither name ends
    // in .via.
    ASSERT_EQ(books.Count(), 1u);
    EXPECT_EQ(books.At(0).DisplayPath(), Drive() + L"/VYR/Kept.via");
}

} // namespace
