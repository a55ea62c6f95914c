// The context's certificate record: its paths, the password setting and the
// names of local copies.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"
#include "tool/net/config/C_CertificateRecord.h"

namespace {

TEST(CertificateRecord, StartsWithTheDefaultPasswordAndClearFlags) {
    C_CertificateRecord record;
    EXPECT_EQ(nullptr, record.Owner());
    EXPECT_STREQ(kDefaultCertificatePassword, record.CertificatePassword().c_str());
    EXPECT_EQ(0, record.networkAlive.load());
    EXPECT_EQ(0, record.downloadRunning.load());
    EXPECT_EQ(0, record.cancel.load());

    // A different password is set first, so that the empty one can be seen to bring the default
    // back.
    record.SetCertificatePassword(L"Other");
    EXPECT_EQ(L"Other", record.CertificatePassword());
    record.SetCertificatePassword(L"");
    EXPECT_STREQ(kDefaultCertificatePassword, record.CertificatePassword().c_str());
}

TEST(CertificateRecord, FormsItsPathsInTheToolFolderAndCreatesTemp) {
    ScratchFolder scratch;
    C_CertificateRecord record;
    // Serves only as an address to compare with. The object behind it is a ScratchFolder, so
    // Initialise must store the pointer without using it as a context.
    auto* owner = reinterpret_cast<C_ToolContext*>(&scratch);
    record.Initialise(owner, scratch.Path());
    EXPECT_EQ(owner, record.Owner());
    EXPECT_EQ(scratch / L"ca.p12", record.CertificateFile());
    EXPECT_EQ(scratch / L"temp", record.TempFolder());
    EXPECT_TRUE(::GetFileAttributesW(record.TempFolder().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // The parts added below the tool folder are joined with forward slashes, and this path ends in
    // one.
    EXPECT_EQ(scratch / L"temp/Renewer/", record.RenewerFolder());

    // A second start finds the folder in place.
    record.Initialise(owner, scratch.Path());
    EXPECT_EQ(scratch / L"temp", record.TempFolder());
}

// The text after the last slash becomes the file name: "/list/VT-ABC.txt" gives "temp/VT-ABC.txt"
// in the tool folder, and a bare name works as well. An empty name, "..", a backslash, a colon or
// a question mark gives an empty path. So do Windows device names, in either case and even with an
// extension, because "NUL.txt" can still mean the device.
TEST(CertificateRecord, NamesLocalCopiesOnlyInsideTheTemporaryFolder) {
    C_CertificateRecord record;
    record.Initialise(nullptr, L"C:\\tool\\");
    struct Case {
        const wchar_t* url;
        const wchar_t* path;  // empty: refused
    } cases[] = {
        {L"/list/VT-ABC.txt", L"C:\\tool\\temp/VT-ABC.txt"},
        {L"https://server/books/x.bhd.zip", L"C:\\tool\\temp/x.bhd.zip"},
        {L"VT-ABC.txt", L"C:\\tool\\temp/VT-ABC.txt"},
        {L"/list/", L""},
        {L"/list/..", L""},
        {L"/list/..\\..\\evil.exe", L""},
        {L"/list/C:evil.txt", L""},
        {L"/list/a.txt?x=1", L""},
        {L"/list/NUL.txt", L""},
        {L"/list/com1", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        EXPECT_EQ(c.path, record.TempFilePath(c.url));
    }
}

}  // namespace
