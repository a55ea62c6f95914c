/*
 * Prepares and runs whole book downloads for tests. SetUp readies the context, with its device,
 * certificate, settings and work thread, and points it at a server. A test then puts files on the
 * server, adds records with Select and calls Download, which returns when the work thread has
 * finished. Records must be selected before Download, because its Clear decides which ones are
 * watched. The free functions at the end build repeatable book contents.
 */
#include "PenDownload.h"

#include <windows.h>

#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/engine/WorkMessages.h"
#include "tool/net/config/ConfigNames.h"

// In order of arrival, as Milestones returns them; the device file statuses follow the end of the
// download.
const std::vector<int> kCompleteRun = {kStatusDownloadStarted, kStatusDownloadEnded, kStatusDeviceFilesStarted,
                                       kStatusDeviceFilesDone};

// The tool folder must end in a separator, since "ca.p12" is appended directly. False means that
// no device was found, the certificate could not be copied or the thread did not start.
bool PrepareDownloadContext(C_ToolContext& context, HWND window, BundleFacade& facade, const std::wstring& toolFolder) {
    context.SetWindow(window);
    context.Device().SetOwner(&context);
    context.Device().Initialize(&facade);
    context.Device().Scan();
    if (!context.Device().IsPresent()) return false;
    context.Certificate().Initialise(&context, toolFolder);
    if (!::CopyFileW(PkiFile(L"client.p12").c_str(), (toolFolder + L"ca.p12").c_str(), FALSE)) return false;
    context.Store().downloaderConfig.AddKey(kSectionServer, kKeyServerUrl);
    context.Store().toolConfig.AddKey(kSectionProxy, kKeyProxyUser);
    context.Store().toolConfig.AddKey(kSectionProxy, kKeyProxyPassword);
    C_WorkFactory::Instance().SetContext(&context);
    context.SetMainRunable(std::make_shared<C_MainRunable>());
    // Started last, so that the first work finds the settings and the factory's context in place.
    return context.MainThread().Start(context.MainRunable());
}

void PenDownload::SetUp() {
    ASSERT_TRUE(drive.IsDefined());
    ASSERT_TRUE(PrepareDownloadContext(context, window.Handle(), facade, tool.Path()));
    UseServer(ServedUrl(L"/list/index.txt"));
}

void PenDownload::UseServer(const std::wstring& url) {
    context.Store().downloaderConfig.SetValue(kSectionServer, kKeyServerUrl, url);
}

C_FileData& PenDownload::Select(const std::wstring& serverName, const std::wstring& size,
                                const std::wstring& displayPath) {
    // The caller gets a reference to the record in the list itself, not a copy, and can look at it
    // after the run.
    C_FileData& record = context.Store().selectionList.AddNew();
    record.SetServerName(serverName);
    record.SetSizeText(size);
    record.SetDisplayPath(displayPath);
    return record;
}

void PenDownload::Serve(const std::wstring& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(served.Path() + name, bytes));
}

void PenDownload::ServeFile(const std::wstring& fixture, const std::wstring& name) {
    ASSERT_TRUE(::CopyFileW(fixture.c_str(), (served.Path() + name).c_str(), FALSE));
}

void PenDownload::Download(DWORD timeoutMs) {
    // Without this, the end status of an earlier download would satisfy the wait below at once.
    window.Clear();
    RequestDownload(context);
    ASSERT_TRUE(window.WaitForStatus(kStatusDownloadEnded, 1, timeoutMs));
    // The end status is not the last thing a run does: the device file works may still be queued,
    // so the thread has to run dry before results are checked.
    ASSERT_TRUE(window.WaitUntilWorkThreadIdle(15000));
    EXPECT_EQ(0, context.Certificate().downloadRunning.load());
}

// Each piece carries its own offset, so swapped or repeated parts of a file show up. For seed "ab"
// and size 8, "ab:0;" and "ab:5;" are joined and cut to "ab:0;ab:".
std::string BookBytes(const std::string& seed, size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += seed + ":" + std::to_string(bytes.size()) + ";";
    bytes.resize(size);
    return bytes;
}

// Repeats one seed without offsets: kind "k", name "n" and size 6 give "k:n;k:".
std::string BookPartContent(const std::string& kind, const std::string& name, size_t size) {
    const std::string seed = kind + ":" + name + ";";
    std::string content;
    while (content.size() < size) content += seed;
    content.resize(size);
    return content;
}

std::wstring ToolArchive(const std::wstring& name) { return TestProgramDirectory() + L"tool-archives\\" + name; }

std::string ToolArchiveContent(const std::wstring& name) { return ReadFileBytes(ToolArchive(L"content\\" + name)); }

// Takes at most the first 608 bytes of the header; a shorter header is used whole, without
// padding.
std::string PenBook(const std::string& header, const std::string& data) { return header.substr(0, 608) + data; }
