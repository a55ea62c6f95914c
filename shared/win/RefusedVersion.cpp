#include "shared/win/RefusedVersion.h"

#include <windows.h>

#include "shared/win/UniqueHandle.h"

namespace {

constexpr wchar_t kNoteName[] = L"RenewerRefused.txt";
// A note is one line; anything longer is cut there.
constexpr DWORD kLongestNote = 2048;

std::wstring NotePath(const std::wstring& tempFolder)
{
    if (tempFolder.empty()) return {};
    const wchar_t last = tempFolder.back();
    return tempFolder + (last == L'\\' || last == L'/' ? L"" : L"\\") + kNoteName;
}

}  // namespace

bool WriteRefusedVersion(const std::wstring& tempFolder, const std::wstring& line)
{
    const std::wstring path = NotePath(tempFolder);
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (!file) return false;
    const DWORD bytes = static_cast<DWORD>(line.size() * sizeof(wchar_t));
    DWORD written = 0;
    return ::WriteFile(file.get(), line.data(), bytes, &written, nullptr) && written == bytes;
}

std::wstring TakeRefusedVersion(const std::wstring& tempFolder)
{
    const std::wstring path = NotePath(tempFolder);
    std::wstring line;
    {
        UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return line;
        std::wstring buffer(kLongestNote, L'\0');
        DWORD count = 0;
        if (::ReadFile(file.get(), buffer.data(), kLongestNote * sizeof(wchar_t), &count, nullptr))
            line = buffer.substr(0, count / sizeof(wchar_t));
    }
    ::DeleteFileW(path.c_str());
    return line;
}
