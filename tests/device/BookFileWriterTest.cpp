#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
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
    void SetUp() override
    {
        m_data.assign(10000, 'd');
        m_data[9999] = 'e';
        ASSERT_TRUE(WriteFileBytes(m_folder / L"Title.bda", m_data));
    }

    std::wstring Destination() const { return m_folder / L"pen\\VYR\\Title.via"; }

    ScratchFolder m_folder;
    std::string m_data;
};

TEST_F(BookFile, IsTheHeaderThenTheWholeDataFileAndReplacesAnOlderCopy)
{
    const auto header = Header(700);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(WriteBookFile(header, m_folder / L"Title.bda", Destination(), kAlwaysPresent),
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
    EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent),
              BookWriteResult::Written);
    EXPECT_EQ(ReadFileBytes(Destination()).size(), 608u);
}

TEST_F(BookFile, AShortHeaderWritesNothing)
{
    EXPECT_EQ(WriteBookFile(Header(607), m_folder / L"Title.bda", Destination(), kAlwaysPresent),
              BookWriteResult::FileFailed);
    EXPECT_FALSE(FileExists(Destination()));
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

TEST_F(BookFile, APenPulledOutKeepsTheOlderCopyAndNoPartialFile)
{
    ASSERT_EQ(WriteBookFile(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent),
              BookWriteResult::Written);
    int checks = 0;
    EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"Title.bda", Destination(), [&checks] { return ++checks < 2; }),
              BookWriteResult::PenGone);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(ReadFileBytes(Destination()).size(), 608u);
    EXPECT_FALSE(FileExists(Destination() + L".part"));
}

TEST_F(BookFile, ADataFileThatBreaksOffWhileReadKeepsTheOlderCopy)
{
    ASSERT_EQ(WriteBookFile(Header(608), m_folder / L"missing.bda", Destination(), kAlwaysPresent),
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
    const BookWriteResult result = WriteBookFile(Header(608), pipeName, Destination(), kAlwaysPresent);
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
        EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"Title.bda", destination, kAlwaysPresent),
                  BookWriteResult::FileFailed);
        if (*blocker == L'\0') {
            EXPECT_FALSE(FileExists(destination + L".part"));
        }
    }
}

TEST_F(BookFile, AFolderThatCannotBeCreatedFails)
{
    ASSERT_TRUE(WriteFileBytes(m_folder / L"pen", "a file where the pen's folder should be"));
    EXPECT_EQ(WriteBookFile(Header(608), m_folder / L"Title.bda", Destination(), kAlwaysPresent),
              BookWriteResult::FolderFailed);
}

} // namespace
