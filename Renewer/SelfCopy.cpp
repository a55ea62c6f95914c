#include "Renewer/SelfCopy.h"

#include <windows.h>

#include "shared/win/StartProgram.h"
#include "shared/win/UniqueHandle.h"

namespace {

constexpr wchar_t kAfterOption[] = L"--after";
constexpr wchar_t kCopyFolder[] = L"VYR3Renewer\\";
constexpr wchar_t kCopyPattern[] = L"Renewer-*.exe";
// The starter ends right after starting the copy.
constexpr DWORD kStarterEndMs = 10000;

std::wstring FullPath(const std::wstring& path)
{
    std::vector<wchar_t> full(32768);
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    return length > 0 && length < full.size() ? std::wstring(full.data(), length) : path;
}

std::wstring OwnPath()
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::wstring(buffer.data(), length);
}

bool IsInside(const std::wstring& path, std::wstring folder)
{
    folder = FullPath(folder);
    if (folder.empty()) return false;
    if (folder.back() != L'\\') folder += L'\\';
    const std::wstring full = FullPath(path);
    return full.size() > folder.size() &&
           ::CompareStringOrdinal(full.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                  static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

std::wstring CopyFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return {};
    return std::wstring(temp, length) + kCopyFolder;
}

}  // namespace

bool HandOverToOutsideCopy(const std::wstring& source, const std::wstring& toolFolder)
{
    const std::wstring own = OwnPath();
    if (!IsInside(own, toolFolder)) return false;
    const std::wstring folder = CopyFolder();
    if (folder.empty()) return false;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"Renewer-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount()) + L".exe";
    if (!::CopyFileW(own.c_str(), copy.c_str(), FALSE)) return false;
    const std::wstring parameters = QuotedArgument(source) + L" " + QuotedArgument(toolFolder) + L" " +
                                    kAfterOption + L" " + std::to_wstring(::GetCurrentProcessId());
    if (StartProgram(copy, parameters)) return true;
    ::DeleteFileW(copy.c_str());
    return false;
}

void WaitForStarter(const std::vector<std::wstring>& tokens)
{
    for (size_t i = 3; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != kAfterOption) continue;
        const DWORD id = static_cast<DWORD>(std::wcstoul(tokens[i + 1].c_str(), nullptr, 10));
        UniqueKernelHandle starter(::OpenProcess(SYNCHRONIZE, FALSE, id));
        if (starter) ::WaitForSingleObject(starter.get(), kStarterEndMs);
    }
    // Copies of earlier updates; this one's own file is in use and stays.
    const std::wstring folder = CopyFolder();
    if (folder.empty()) return;
    WIN32_FIND_DATAW entry = {};
    UniqueFindHandle find(::FindFirstFileW((folder + kCopyPattern).c_str(), &entry));
    if (!find) return;
    do {
        ::DeleteFileW((folder + entry.cFileName).c_str());
    } while (::FindNextFileW(find.get(), &entry));
}
