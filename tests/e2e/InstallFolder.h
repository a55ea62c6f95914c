#pragma once
// The tool as a user installs it, in a scratch folder of one test: the
// shipped programs, libraries and plug-in configuration, the client
// certificate "ca.p12", both ini files pointing at a download server, and
// the simulator file that makes one drive a pen of a model.
#include <string>

#include "ScratchFolder.h"

struct InstallSettings {
    std::wstring serverUrl;   // the downloader's [Server] URL
    std::wstring versionUrl;  // the tool's [Update] UpdatePath
    std::string version;      // the tool's [General] Version
    wchar_t penLetter;
    std::string modelCharacters;  // the identity sector's model entry
};

class InstallFolder {
public:
    explicit InstallFolder(const InstallSettings& settings);

    bool IsComplete() const { return m_complete; }
    const std::wstring& Path() const { return m_folder.Path(); }
    std::wstring Program() const { return m_folder / L"VYR3DownloadTool.exe"; }
    // A file of the tool's temporary folder.
    // A book's local file in the temporary folder (each book has a folder of
    // its own there); the folder itself for an empty name.
    std::wstring Temp(const std::wstring& name) const { return InSomeSubfolder(m_folder / L"temp\\", name); }

private:
    ScratchFolder m_folder;
    bool m_complete = false;
};
