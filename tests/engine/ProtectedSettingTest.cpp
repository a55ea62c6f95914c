// The protected form of the proxy password: the platform's data protection
// for the current user, and the helper program that produces it.
#include "ScratchFolder.h"
#include "shared/win/UniqueHandle.h"
#include "tool/net/config/ProtectedSetting.h"

#include <gtest/gtest.h>

namespace {

// Runs `program` with standard input from `inputPath` and standard output
// into `outputPath`; the exit code, or -1 when it did not end in time.
long RunRedirected(const std::wstring& program, const std::wstring& arguments, const std::wstring& inputPath,
                   const std::wstring& outputPath)
{
    // Makes both file handles inheritable. The child gets them because CreateProcessW is also told
    // to inherit; either setting alone would not do.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    UniqueFileHandle input(::CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    UniqueFileHandle output(::CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A file that cannot be opened and a program that cannot be started give -1 too, the same as a
    // timeout.
    if (!input || !output) return -1;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Without this flag the three handles below would be ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    // Errors go into the same file as the output, so a test that searches it sees both.
    startup.hStdError = output.get();
    // CreateProcessW may write into the command line, so it needs a buffer of its own. The quotes
    // keep a path with blanks together as the first argument.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &info)) {
        return -1;
    }
    UniqueKernelHandle process(info.hProcess);
    UniqueKernelHandle thread(info.hThread);
    if (::WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.get(), 1);
        return -1;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    return static_cast<long>(code);
}

}  // namespace

TEST(ProtectedSetting, RoundTripsForTheCurrentUser)
{
    // The second text mixes non-ASCII characters with a blank, semicolon, equals sign and quote,
    // which matter in an ini file. The empty text must also give a protected form that reads back.
    for (const std::wstring& plain : {std::wstring(L"s3cret"), std::wstring(L"\x5BC6\x7801 ;=\""), std::wstring()}) {
        const std::wstring protectedForm = ProtectSetting(plain);
        ASSERT_TRUE(IsProtectedSetting(protectedForm));
        // Searching for an empty text succeeds at position 0, so the empty case looks for a
        // character that the protected form does not contain.
        EXPECT_EQ(protectedForm.find(plain.empty() ? L"\x1" : plain), std::wstring::npos);
        // The form is stored as an ini value: a semicolon would cut it short when read, and a line
        // break would end it.
        EXPECT_EQ(protectedForm.find_first_of(L";\r\n"), std::wstring::npos);
        std::wstring back;
        ASSERT_TRUE(UnprotectSetting(protectedForm, back));
        EXPECT_EQ(back, plain);
    }
}

// Covers a value without the prefix, a prefix with nothing after it, text that is not base64 and a
// prefix in capitals, among others. Each must return false and leave the caller's string as it
// was, which the last check proves.
TEST(ProtectedSetting, RejectsPlainAndDamagedValues)
{
    std::wstring plain = L"unchanged";
    for (const wchar_t* value : {L"s3cret", L"dpapi:", L"dpapi:!!!not base64", L"dpapi:AAECAwQFBgcICQ==",
                                 L"DPAPI:AAECAwQFBgcICQ=="}) {
        EXPECT_FALSE(UnprotectSetting(value, plain)) << value;
    }
    EXPECT_EQ(plain, L"unchanged");
}

TEST(ProtectPassword, WritesTheProtectedFormOfTheLineItReads)
{
    ScratchFolder folder;
    const std::wstring program = DistDirectory() + L"ProtectPassword.exe";
    // The helper reads UTF-8: the bytes E5 AF 86 are U+5BC6 and E7 A0 81 are U+7801. The line end
    // is not part of the password, as the final comparison shows.
    ASSERT_TRUE(WriteFileBytes(folder / L"in.txt", "pen \xE5\xAF\x86\xE7\xA0\x81\r\n"));
    ASSERT_EQ(RunRedirected(program, L"--protect", folder / L"in.txt", folder / L"out.txt"), 0);

    std::string output = ReadFileBytes(folder / L"out.txt");
    // Checked before the subtraction below, which would wrap around for an output shorter than two
    // bytes.
    ASSERT_GE(output.size(), 2u);
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
    output.resize(output.size() - 2);
    std::wstring back;
    // Widening byte by byte is enough, because the protected form is ASCII.
    ASSERT_TRUE(UnprotectSetting(std::wstring(output.begin(), output.end()), back));
    EXPECT_EQ(back, L"pen \x5BC6\x7801");
}

TEST(ProtectPassword, RefusesOtherArguments)
{
    ScratchFolder folder;
    const std::wstring program = DistDirectory() + L"ProtectPassword.exe";
    ASSERT_TRUE(WriteFileBytes(folder / L"in.txt", "secret\r\n"));
    int run = 0;
    // No argument, a password given on the command line, and an extra argument after the right
    // one: each must end with exit code 2.
    for (const wchar_t* arguments : {L"", L"secret", L"--protect extra"}) {
        // A separate file for each run, out1.txt to out3.txt, so that one run's text cannot be
        // taken for another's.
        const std::wstring output = folder / (L"out" + std::to_wstring(++run) + L".txt");
        EXPECT_EQ(RunRedirected(program, arguments, folder / L"in.txt", output), 2) << arguments;
        // The file also holds the error output, so a message that repeated the argument or the
        // input line would be caught.
        EXPECT_EQ(ReadFileBytes(output).find("secret"), std::string::npos);
    }
}
