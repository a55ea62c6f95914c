#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <functional>
#include <string>
#include <thread>
#include "ScratchFolder.h"
#include "shared/win/FileWrite.h"
#include "shared/win/UniqueHandle.h"
#include "tool/device/BookFileWriter.h"

namespace {

std::vector<unsigned char> Header(std::size_t size)
{
    std::vector<unsigned char> header(size);
    for (std::size_t i = 0; i < size; ++i) header[i] = static_cast<unsigned char>(i * 7);
    return header;
}

const auto kAlwaysPresent = [] { return true; };

class BookFile : public ::testing::Test {
protected:
    // Writes with the presence test on the platform's clock, through one buffer for the test.
    BookWriteResult Write(const std::vector<unsigned char>& header, const std::wstring& dataFile,
                          const std::wstring& destination, std::function<bool()> penPresent)
    {
        PenPresenceCheck presence(std::move(penPresent));
        return WriteBookFile(header, dataFile, destination, presence, m_buffer);
    }

    void SetUp() override
    {
        m_data.assign(10000, 'd');
        m_data[9999] = 'e';
        ASSERT_TRUE(WriteFileBytes(m_folder / L"Title.bda", m_data));
    }

    std::wstring Destination() const { return m_folder / L"pen\\VYR\\Title.via"; }

    ScratchFolder m_folder;
    std::string m_data;
    BookCopyBuffer m_buffer;
};

TEST_F(BookFile, IsTheHeaderThenTheWholeDataFileAndReplacesAnOlderCopy)
{
    const auto header = Header(700);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Write(header, m_folder / L"Title.bda", Destination(), kAlwaysPresent),
                  BookWriteResult::Written);
    }
    const std::string written = ReadFileBytes(Destination());
    ASSERT_EQ(written.size(), 608 + m_data.size());
    EXPECT_EQ(written.substr(0, 608), std::string(header.begin(), header.begin() + 608));
    EXPECT_EQ(written.substr(608), m_data);
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

TEST_F(BookFile, AMissingDataFileLeavesTheHeaderAlone)
{
    EXPECT_EQ(Write(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent),
              BookWriteResult::Written);
    EXPECT_EQ(ReadFileBytes(Destination()).size(), 608u);
}

TEST_F(BookFile, AShortHeaderWritesNothing)
{
    EXPECT_EQ(Write(Header(607), m_folder / L"Title.bda", Destination(), kAlwaysPresent),
              BookWriteResult::FileFailed);
    EXPECT_FALSE(FileExists(Destination()));
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

TEST_F(BookFile, APenPulledOutKeepsTheOlderCopyAndNoPartialFile)
{
    ASSERT_EQ(Write(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent),
              BookWriteResult::Written);
    int checks = 0;
    EXPECT_EQ(Write(Header(608), m_folder / L"Title.bda", Destination(), [&checks] { return ++checks < 2; }),
              BookWriteResult::PenGone);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(ReadFileBytes(Destination()).size(), 608u);
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

TEST_F(BookFile, ADataFileThatBreaksOffWhileReadKeepsTheOlderCopy)
{
    ASSERT_EQ(Write(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent),
              BookWriteResult::Written);
    // A pipe stands for the data file: its writer goes away after some bytes,
    // so a read fails instead of reaching an end.
    const std::wstring pipeName = L"\\\\.\\pipe\\vyr3-book-" + std::to_wstring(::GetCurrentProcessId());
    UniqueFileHandle pipe(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                             8192, 8192, 0, nullptr));
    ASSERT_TRUE(pipe);
    std::thread writer([&pipe] {
        if (!::ConnectNamedPipe(pipe.get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
        const std::string part(5000, 'p');
        WriteAll(pipe.get(), part.data(), static_cast<DWORD>(part.size()));
        ::FlushFileBuffers(pipe.get());
        pipe.reset();
    });
    const BookWriteResult result = Write(Header(608), pipeName, Destination(), kAlwaysPresent);
    writer.join();
    EXPECT_EQ(result, BookWriteResult::FileFailed);
    EXPECT_EQ(ReadFileBytes(Destination()).size(), 608u);
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

TEST_F(BookFile, ATargetThatCannotBeWrittenFails)
{
    // A folder where the book file or its temporary file should go.
    for (const wchar_t* blocker : {L".part", L""}) {
        ScratchFolder pen;
        const std::wstring destination = pen / L"VYR\\Title.via";
        ASSERT_TRUE(::SHCreateDirectoryExW(nullptr, (destination + blocker).c_str(), nullptr) == ERROR_SUCCESS);
        EXPECT_EQ(Write(Header(608), m_folder / L"Title.bda", destination, kAlwaysPresent),
                  BookWriteResult::FileFailed);
        if (*blocker == L'\0') {
            EXPECT_FALSE(FileExists(destination + L".part"));
        }
    }
}

TEST_F(BookFile, AFolderThatCannotBeCreatedFails)
{
    ASSERT_TRUE(WriteFileBytes(m_folder / L"pen", "a file where the pen's folder should be"));
    EXPECT_EQ(Write(Header(608), m_folder / L"Title.bda", Destination(), kAlwaysPresent),
              BookWriteResult::FolderFailed);
}

// The presence test while data flows asks at most once per interval, and
// always at the first call and when asked to be sure.
TEST(PenPresence, IsAskedByTimeAndWhenItMustBeSure)
{
    ULONGLONG now = 5000;
    int asked = 0;
    PenPresenceCheck presence([&asked] { return ++asked > 0; }, [&now] { return now; });
    const struct {
        ULONGLONG advanceMs;
        bool sure;
        int askedAfter;
    } steps[] = {
        {0, false, 1},   // the first call asks
        {0, false, 1},   {99, false, 1}, {1, false, 2},  // a whole interval since the last question
        {30, true, 3},   // asked to be sure: at once
        {70, false, 3},  {30, false, 4}, {1000, false, 5},
    };
    for (const auto& step : steps) {
        now += step.advanceMs;
        EXPECT_TRUE(step.sure ? presence.ThereNow() : presence.StillThere());
        EXPECT_EQ(step.askedAfter, asked) << "at " << now;
    }
}

// Chunks of 4 KiB and data of every shape around them: nothing lost or doubled.
TEST_F(BookFile, DataOfAnySizeArrivesWholeThroughTheChunks)
{
    BookCopyBuffer small(4096);
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                             std::size_t{3 * 4096}, std::size_t{100000}}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 31 + i / 4096);
        ASSERT_TRUE(WriteFileBytes(m_folder / L"Sized.bda", data));
        PenPresenceCheck presence(kAlwaysPresent);
        const auto header = Header(608);
        ASSERT_EQ(WriteBookFile(header, m_folder / L"Sized.bda", Destination(), presence, small),
                  BookWriteResult::Written);
        EXPECT_EQ(ReadFileBytes(Destination()), std::string(header.begin(), header.end()) + data);
    }
}

// The timed test last asked before the first chunk; the pen goes while the
// other chunks are written, before the next timed test is due: the test
// made before the rename catches it, and the older copy keeps its name.
TEST_F(BookFile, APenPulledBetweenTwoTimedTestsIsCaughtBeforeTheRename)
{
    ASSERT_EQ(Write(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent), BookWriteResult::Written);
    BookCopyBuffer small(4096);  // the data takes three chunks
    bool pulled = false;
    int asked = 0;
    PenPresenceCheck presence(
        [&] {
            ++asked;
            const bool there = !pulled;
            pulled = true;  // gone right after the first answer
            return there;
        },
        [] { return ULONGLONG{1000}; });  // no interval ever passes
    EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"Title.bda", Destination(), presence, small),
              BookWriteResult::PenGone);
    EXPECT_EQ(asked, 2) << "once after the first chunk, once before the rename";
    EXPECT_EQ(ReadFileBytes(Destination()).size(), 608u);
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

// When the interval passes between chunks, a pen pulled during the copy is
// noticed at the next chunk and the copy stops there.
TEST_F(BookFile, APenPulledDuringTheCopyStopsItAtTheNextTimedTest)
{
    std::string data(40 * 4096, 'x');
    ASSERT_TRUE(WriteFileBytes(m_folder / L"Long.bda", data));
    BookCopyBuffer small(4096);
    ULONGLONG now = 0;
    int asked = 0;
    PenPresenceCheck presence([&asked] { return ++asked < 3; }, [&now] { return now += 60; });
    EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"Long.bda", Destination(), presence, small),
              BookWriteResult::PenGone);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(FileExists(Destination()));
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

// Cancel or the tool closing, asked after every chunk: the copy ends at the
// chunk where it was asked, the partial file goes and an older copy keeps
// its name; asked only at the end, the book still does not take its name.
TEST_F(BookFile, AStopAskedDuringTheCopyEndsItAtThatChunkWithoutAPartialFile)
{
    std::string data(40 * 4096, 'x');
    ASSERT_TRUE(WriteFileBytes(m_folder / L"Long.bda", data));
    ASSERT_EQ(ERROR_SUCCESS, ::SHCreateDirectoryExW(nullptr, (m_folder / L"pen\\VYR").c_str(), nullptr));
    for (int stopAt : {1, 2, 10, 81}) {
        SCOPED_TRACE(stopAt);
        ASSERT_TRUE(WriteFileBytes(Destination(), "an older copy"));
        BookCopyBuffer small(4096);
        int asked = 0;
        PenPresenceCheck presence(kAlwaysPresent);
        const std::function<bool()> stop = [&] { return ++asked >= stopAt; };
        EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"Long.bda", Destination(), presence, small, stop),
                  BookWriteResult::Stopped);
        EXPECT_EQ(asked, stopAt) << "asked again after it said stop";
        EXPECT_EQ(ReadFileBytes(Destination()), "an older copy");
        EXPECT_FALSE(FileExists(Destination() + L".part"));
    }
}

} // namespace
