#pragma once
// A book download as the main window starts it: a simulated pen in use on a
// folder-backed removable drive, a tool folder with the client certificate,
// a served folder, and the main work thread running. The test ticks books
// into the selection and presses download.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DownloadWindow.h"
#include "PenTestSupport.h"
#include "RemovableDrives.h"
#include "ScratchFolder.h"
#include "TestServers.h"
#include "tool/engine/C_ToolContext.h"

// Readies the context as the main window has it when Download is pressed:
// the pen found through the stand-in bundle, the client certificate in the
// tool folder (with a trailing backslash), the server and proxy settings
// known, the main work thread running. False at the first step that fails.
bool PrepareDownloadContext(C_ToolContext& context, HWND window, BundleFacade& facade, const std::wstring& toolFolder);

class PenDownload : public testing::Test {
protected:
    void SetUp() override;

    // The server the run fetches from: its host and port count, not its path.
    void UseServer(const std::wstring& url);
    C_FileData& Select(const std::wstring& serverName, const std::wstring& size, const std::wstring& displayPath);
    // The server name of a book whose files lie in the served folder.
    std::wstring Served(const std::wstring& name) const { return served.UrlPath().substr(1) + name; }
    void Serve(const std::wstring& name, const std::string& bytes);
    // Serves a copy of a fixture file (an archive made at build time) as `name`.
    void ServeFile(const std::wstring& fixture, const std::wstring& name);
    // Presses download and waits for the run and the works it queued.
    void Download(DWORD timeoutMs = 60000);

    // A book's local file in the temporary folder (each book has a folder of
    // its own there); the folder itself for an empty name.
    std::wstring Temp(const std::wstring& name) const { return InSomeSubfolder(tool / L"temp\\", name); }
    std::wstring OnPen(const std::wstring& title) const { return pen / (L"VYR\\" + title + L".via"); }
    C_FileData& Selected(size_t index) { return context.Store().selectionList.At(index); }

    ScratchFolder tool;
    ScratchFolder pen;
    RemovableDrive drive{FreeDriveLetter(), pen.Path()};
    PenSimulatorFile simulator{drive.Letter()};
    BundleFacade facade;
    ServedFolder served;
    C_ToolContext context;
    DownloadWindow window{&context};
};

// The statuses other than progress of a run that went through its whole
// selection: started, ended, and the device list read again.
extern const std::vector<int> kCompleteRun;

// Content of a book file that differs from book to book and from place to place.
std::string BookBytes(const std::string& seed, size_t size);
// Content of a book's part (kind "header" or "data"), as the scripts that
// make the test archives (tests/net/make_book_archives.py) write it too.
std::string BookPartContent(const std::string& kind, const std::string& name, size_t size);
// An archive made with the zip tools users have, or a content file those
// archives hold (`content\header.bin`), from tests/net/make_tool_archives.py.
std::wstring ToolArchive(const std::wstring& name);
std::string ToolArchiveContent(const std::wstring& name);
// The pen's book file for that header and data.
std::string PenBook(const std::string& header, const std::string& data);
