// Plug-in configuration files that are huge, deeply nested, expand without
// end, or are no XML at all, read by the real Plugin.dll: the framework
// reports what it cannot read and never crashes or hangs.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTest.h"

namespace {

using PluginConfigFaults = FrameworkTest;

// Reserving the full length first spares the text from being copied again as it grows; zero times
// gives an empty string.
std::wstring Repeated(const std::wstring& piece, size_t times) {
    std::wstring text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(PluginConfigFaults, HugeFileIsWalkedToItsEnd) {
    // The filler comes to 200000 pieces of 41 characters, about 8.2 million, and the one extension
    // point stands behind it. Finding Last therefore shows that the walk did not stop early.
    const std::wstring path = WriteConfig(
        L"huge.xml", L"<File Version=\"1\">" + Repeated(L"<Other ID=\"filler\"><Inner/>text</Other>\r\n", 200000) +
                         L"<ExtensionPoint ID=\"Last\"/></File>");
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_EQ(std::vector<std::wstring>{}, InitializeAnswering(path));
    EXPECT_LT(::GetTickCount64() - start, 60000u);
    EXPECT_EQ(std::vector<std::wstring>{L"Last"}, ExtensionPointIds());
}

TEST_F(PluginConfigFaults, FilesThatAreNoConfigurationAreReported) {
    std::string junk(20000, '\0');
    // The bytes are the same on each run, so a failure can be repeated. The shifted term keeps the
    // pattern from starting over after 256 bytes: byte 0 is 0, byte 256 is 8.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37 + (i >> 5));
    // Entities b to i each name the one before ten times, so b holds 10 copies of a, c holds 100,
    // and i holds 100 million.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE File [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
        "<File Version=\"1\"><AdditionalInformation>&i;</AdditionalInformation></File>";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary junk", junk},
        {"an empty file", ""},
        {"plain text", "Module=Plugin.dll\r\nConfig=PluginConfig.xml\r\n"},
        {"an element never closed", "<File Version=\"1\"><ExtensionPoint ID=\"A\">"},
        {"entities that expand without end", laughs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = m_folder / L"broken.xml";
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        const ULONGLONG start = ::GetTickCount64();
        bool result = false;
        // Comparing the whole list demands exactly one box with this path; a second box fails the
        // case just as a missing one does.
        EXPECT_EQ(std::vector<std::wstring>{L"Can not load plugin file:\n" + path}, InitializeAnswering(path, &result));
        EXPECT_LT(::GetTickCount64() - start, 20000u);
        // The unclosed file names extension point A before it breaks off, so an empty list shows
        // that nothing is taken from a file that fails to load.
        EXPECT_EQ(std::vector<std::wstring>{}, ExtensionPointIds());
    }
}

// Inside sits below all the nested elements and After behind them. A walk that does not go down
// far enough misses the first, and one that does not find its way back up misses the second.
std::wstring NestedConfig(size_t depth) {
    return L"<File Version=\"1\">" + Repeated(L"<Other>", depth) + L"<ExtensionPoint ID=\"Inside\"/>" +
           Repeated(L"</Other>", depth) + L"<ExtensionPoint ID=\"After\"/></File>";
}

TEST_F(PluginConfigFaults, NestingTheReaderAcceptsIsWalkedThrough) {
    const std::wstring path = WriteConfig(L"deep.xml", NestedConfig(200));
    EXPECT_EQ(std::vector<std::wstring>{}, InitializeAnswering(path));
    EXPECT_EQ((std::vector<std::wstring>{L"Inside", L"After"}), ExtensionPointIds());
}

// MSXML as Wine provides it refuses nesting this deep; a reader that takes
// it has it walked.
TEST_F(PluginConfigFaults, FarDeeperNestingEndsWithoutACrash) {
    const std::wstring path = WriteConfig(L"deep.xml", NestedConfig(100000));
    const std::vector<std::wstring> boxes = InitializeAnswering(path);
    // No box means that the file was loaded, and then both points must be there, in document
    // order.
    if (boxes.empty()) {
        EXPECT_EQ((std::vector<std::wstring>{L"Inside", L"After"}), ExtensionPointIds());
    } else {
        EXPECT_EQ(std::vector<std::wstring>{L"Can not load plugin file:\n" + path}, boxes);
    }
}

}  // namespace
