/*
 * Assembles a runnable copy of the tool in a scratch folder from the built files, a test
 * certificate and generated ini files. The constructor does all the work and sets m_complete last,
 * so a test should ask IsComplete before it starts the program.
 */
#include "InstallFolder.h"

#include <windows.h>

#include "Utf8.h"
#include "tests/net/TestServers.h"

namespace {

const wchar_t* const kShippedFiles[] = {L"VYR3DownloadTool.exe", L"Plugin.dll",      L"Foliofetch.dll",
                                        L"DeviceConnecter.dll",  L"IssSCSIDll.dll",  L"PluginConfig.xml"};

// The certificate password is left to the tool's default, which the test
// certificates use.
std::string ToolIni(const InstallSettings& settings)
{
    return "[Plugin]\r\nModule=Plugin.dll\r\nConfig=PluginConfig.xml\r\n"
           "[General]\r\nVersion=" + settings.version + "\r\n"
           "[Update]\r\nUpdatePath=" + Utf8(settings.versionUrl) + "\r\nAutoUpdate=1\r\n"
           "[ProxyAuthorization]\r\nUser=\r\nPSW=\r\n";
}

std::string PenSimulatorIni(const InstallSettings& settings)
{
    // The drive letter is narrowed to one byte and becomes the section name, so letter E gives
    // [E].
    return "[" + std::string(1, static_cast<char>(settings.penLetter)) + "]\r\n"
           "ControllerReply=11 11 1B 00 00 00 00 00\r\nIdentificationAnswer=A5 A5\r\n"
           "Entry1=11," + settings.modelCharacters + "\r\n";
}

} // namespace

InstallFolder::InstallFolder(const InstallSettings& settings)
{
    // The first file that cannot be copied ends the setup with m_complete still false.
    for (const wchar_t* name : kShippedFiles)
        if (!CopyInto(DistDirectory() + name, m_folder.Path())) return;
    // The client certificate is stored under the name ca.p12. The chain stops at the first step
    // that fails, which leaves the later files unwritten.
    m_complete = ::CopyFileW(PkiFile(L"client.p12").c_str(), (m_folder / L"ca.p12").c_str(), FALSE) &&
                 WriteFileBytes(m_folder / L"VYR3DownloadTool.ini", ToolIni(settings)) &&
                 WriteFileBytes(m_folder / L"Foliofetch.ini", "[Server]\r\nURL=" + Utf8(settings.serverUrl) + "\r\n") &&
                 WriteFileBytes(m_folder / L"PenSimulator.ini", PenSimulatorIni(settings));
}
