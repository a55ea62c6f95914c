// The pen at work level when it cannot take the book: its book folder or
// book file cannot be created, it is full, or another stick has taken its
// drive letter during the download. The pen keeps what it had and nothing
// lands where it does not belong.
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PenDownload.h"
#include "FullPen.h"
#include "Waiting.h"
#include "tool/engine/WorkMessages.h"

namespace {

using Statuses = std::vector<int>;

class PenStateFaults : public PenDownload {
protected:
    void SetUp() override {
        PenDownload::SetUp();
        Serve(L"book.bhd", BookBytes("header", 700));
        Serve(L"book.bda", BookBytes("data", 9000));
        Select(Served(L"book"), L"9700", L"语文/Book");
    }

    // An older copy of the book already on the pen.
    void LeaveOlderCopy() {
        ASSERT_TRUE(::CreateDirectoryW((pen / L"VYR").c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(OnPen(L"Book"), "older copy"));
    }
};

TEST_F(PenStateFaults, BookFolderThatCannotBeCreatedRaisesItsEvent) {
    // A file where the book folder belongs, as a pen that refuses new folders.
    ASSERT_TRUE(WriteFileBytes(pen / L"VYR", "not a folder"));
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    const std::wstring folder = std::wstring(1, drive.Letter()) + L":/VYR/";
    EXPECT_EQ((ReceivedEvents{{kEventCreateFolderFailed, folder}}), window.Events());
    EXPECT_EQ(std::vector<std::wstring>{L"VYR"}, FilesBelow(pen.Path()));
    EXPECT_EQ("not a folder", ReadFileBytes(pen / L"VYR"));
    // The data stays in the temporary folder for the next try.
    EXPECT_TRUE(FileExists(Temp(L"Book.bda")));
}

TEST_F(PenStateFaults, BookFileThatCannotBeCreatedKeepsTheOlderCopy) {
    LeaveOlderCopy();
    // A folder in the place of the file being written, as a pen that refuses new files.
    ASSERT_TRUE(::CreateDirectoryW((OnPen(L"Book") + L".part").c_str(), nullptr));
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventCreateFileFailed, L"语文/Book"}}), window.Events());
    EXPECT_EQ("older copy", ReadFileBytes(OnPen(L"Book")));
}

// Every write to the pen fails, as on a full pen: the pen is a folder whose
// book file being written is the host's /dev/full. (Wine does not delete a
// link to a device, so the link itself stays; the pen lists no book by it.)
TEST_F(PenStateFaults, FullPenKeepsTheOlderCopy) {
    const std::wstring full = FullPenFolder(L"Book.via.part");
    ASSERT_FALSE(full.empty());
    ASSERT_TRUE(WriteFileBytes(full + L"VYR\\Book.via", "older copy"));
    ASSERT_TRUE(drive.Remove());
    RemovableDrive fullDrive(drive.Letter(), full);
    ASSERT_TRUE(fullDrive.IsDefined());
    Download();
    EXPECT_EQ(kCompleteRun, window.Milestones());
    EXPECT_EQ((ReceivedEvents{{kEventCreateFileFailed, L"语文/Book"}}), window.Events());
    EXPECT_EQ("older copy", ReadFileBytes(full + L"VYR\\Book.via"));
    EXPECT_EQ((std::vector<std::wstring>{L"VYR\\Book.via", L"VYR\\Book.via.part"}), FilesBelow(full));
}

// The pen is pulled while the server pauses in the middle of the data (at a
// whole number of chunks, where a read ends), and
// another stick comes up under its drive letter before the rest arrives:
// the stick gets nothing and the run stops as for a pulled pen.
TEST_F(PenStateFaults, AnotherStickUnderThePensLetterGetsNothing) {
    Serve(L"big.bhd", BookBytes("header", 700));
    Serve(L"big.bda", BookBytes("data", 100000));
    context.Store().selectionList.Clear();
    Select(L"pause/16384/3000/" + Served(L"big"), L"100700", L"语文/Big");
    UseServer(ScriptedUrl(L"/"));
    ScratchFolder stick;
    // Every stick has a volume serial number of its own.
    ASSERT_TRUE(WriteFileBytes(stick / L".windows-serial", "5717c0de\n"));
    std::unique_ptr<RemovableDrive> stranger;
    // Progress messages come by time, not by chunk, so the swap watches the
    // data's part: once the first piece is in, it waits until the transfer
    // sits in the server's pause.
    std::thread swap([&] {
        if (!WaitUntil(60000, [&] { return FileSizeOf(Temp(L"Big.bda.tmp")) >= 16384; })) return;
        ::Sleep(500);
        if (drive.Remove()) stranger = std::make_unique<RemovableDrive>(drive.Letter(), stick.Path());
    });
    Download();
    swap.join();
    ASSERT_TRUE(stranger);
    ASSERT_TRUE(stranger->IsDefined());
    const Statuses milestones = window.Milestones();
    ASSERT_GE(milestones.size(), 2u);
    EXPECT_EQ((Statuses{kStatusDeviceGone, kStatusDownloadEnded}), Statuses(milestones.end() - 2, milestones.end()));
    EXPECT_EQ(std::vector<std::wstring>{L".windows-serial"}, FilesBelow(stick.Path()));
    // No write failed; the book that did not reach the pen is named.
    EXPECT_EQ((ReceivedEvents{{kEventBookIncomplete, L"语文/Big"}}), window.Events());
    EXPECT_LT(Selected(0).Progress(), 100.0f);
}

}  // namespace
