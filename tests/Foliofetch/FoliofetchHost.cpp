// A host of the book plug-in, run by the tests from a folder of its own
// (the plug-in reads its ini file and writes its temp folder beside the
// host). It reaches the plug-in either straight through its bundle or
// through the framework, runs DownloadBookFiles and writes what the
// plug-in reports to result.txt beside itself.
//   FoliofetchHost.exe bundle|framework <header bytes to print>
#include <windows.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include "../support/Utf8.h"
#include "shared/plugin/I_PbFoliofetch.h"
#include "shared/plugin/T_ServiceDelegate.h"
#include "shared/win/UniqueHandle.h"

namespace {
std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring executable(path, length);
    return executable.substr(0, executable.find_last_of(L'\\') + 1);
}

std::string Hex(const unsigned char* bytes, int count)
{
    std::string text;
    char digits[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

bool Throws(I_PbFoliofetch* plugin, int index)
{
    try {
        plugin->GetDataFilePath(index);
    } catch (const C_InvalidArgumentException&) {
        try {
            plugin->GetHeaderData(index);
        } catch (const C_InvalidArgumentException&) {
            return true;
        }
    }
    return false;
}

std::string Report(I_PbFoliofetch* plugin, bool result, int headerBytes)
{
    std::string report = "result=" + std::to_string(result ? 1 : 0) + "\n";
    int count = plugin->GetFileCount();
    report += "count=" + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) {
        report += "path=" + Utf8(plugin->GetDataFilePath(i)) + "\n";
        report += "header=" + Hex(plugin->GetHeaderData(i), headerBytes) + "\n";
    }
    bool outOfRange = Throws(plugin, -1) && Throws(plugin, count);
    report += std::string("outofrange=") + (outOfRange ? "thrown" : "missed") + "\n";
    return report;
}

bool WriteReport(const std::wstring& path, const std::string& report)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.get(), report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 2;
    std::wstring folder = OwnFolder();
    ComApartment apartment;
    T_ServiceDelegate<I_PiPluginFacade> framework;
    T_ServiceDelegate<I_PiBundle> bundle;
    I_PiPlugin* found = nullptr;
    if (std::wcscmp(argv[1], L"framework") == 0) {
        if (!framework.Load((folder + L"Plugin.dll").c_str(), kPluginFacadeServiceId)) return 3;
        framework.Get()->Initialize((folder + L"PluginConfig.xml").c_str());
        found = framework.Get()->FindPlugin(kFoliofetchInterfaceId, kFoliofetchPluginId);
    } else {
        if (!bundle.Load((folder + L"Foliofetch.dll").c_str(), kBundleServiceId)) return 3;
        found = bundle.Get()->FindPlugin(kFoliofetchInterfaceId, kFoliofetchPluginId);
    }
    auto* plugin = dynamic_cast<I_PbFoliofetch*>(found);
    if (plugin == nullptr) return 4;
    bool result = plugin->DownloadBookFiles();
    return WriteReport(folder + L"result.txt", Report(plugin, result, _wtoi(argv[2]))) ? 0 : 5;
}
