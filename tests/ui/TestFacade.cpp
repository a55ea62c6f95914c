// A framework library that answers the host's facade id and records each
// Initialize call in "facade-calls.txt" beside itself.
#include <string>

#include "shared/plugin/PluginInterfaces.h"
#include "shared/plugin/ServiceInstance.h"

namespace {
// Looks up the module by the address of this very function, which yields this library and not the
// program that loaded it. The reference count stays unchanged, so nothing has to be freed.
std::wstring LogPath()
{
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&LogPath), &self);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring log = path;
    // The +1 keeps the backslash, so the file name can be appended directly.
    return log.substr(0, log.find_last_of(L'\\') + 1) + L"facade-calls.txt";
}

void Record(const std::wstring& line)
{
    // FILE_APPEND_DATA with OPEN_ALWAYS creates the log on the first call and adds to its end
    // afterwards, across program runs too.
    HANDLE file = ::CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::wstring text = line + L"\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    ::CloseHandle(file);
}

class C_TestFacade : public I_PiPluginFacade {
public:
    bool Initialize(const wchar_t* configFile) override
    {
        // Recorded before the path is judged, so refused calls show up in the log as well.
        Record(std::wstring(L"Initialize ") + (configFile ? configFile : L"(null)"));
        return configFile != nullptr && configFile[0] != L'\0';
    }
    unsigned int GetExtensionPointCount() override { return 0; }
    I_PiExtensionPoint* GetExtensionPointAt(unsigned int) override { return nullptr; }
    I_PiExtensionPoint* FindExtensionPoint(const wchar_t*) override { return nullptr; }
    I_PiPlugin* FindPlugin(const wchar_t*, const wchar_t*) override { return nullptr; }
    virtual ~C_TestFacade() = default;
};

// A static object, so the pointer handed to the host stays valid while the library is loaded.
C_TestFacade g_facade;
}  // namespace

extern "C" int WINAPI GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerServiceInstance<I_PiPluginFacade>(serviceId, service, kPluginFacadeServiceId, &g_facade);
}
