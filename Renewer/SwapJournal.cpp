#include "Renewer/SwapJournal.h"

#include <windows.h>

#include "shared/win/UniqueHandle.h"

namespace {

constexpr wchar_t kClaimed[] = L"claimed";
constexpr wchar_t kSwapping[] = L"swapping";
constexpr wchar_t kFileTag[] = L"file ";
constexpr wchar_t kFolderTag[] = L"created ";
constexpr wchar_t kEnd[] = L"end";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

bool WriteJournal(const std::wstring& journalPath, const SwapPlan& plan)
{
    std::wstring text = plan.phase == SwapPlan::Phase::Swapping ? kSwapping : kClaimed;
    text += L"\n";
    for (const std::wstring& folder : plan.createdFolders) text += kFolderTag + folder + L"\n";
    for (const std::wstring& file : plan.files) text += kFileTag + file + L"\n";
    // A journal cut short by a failed write is no journal.
    text += kEnd;
    text += L"\n";
    const std::wstring written = journalPath + L".new";
    {
        UniqueFileHandle file(::CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        DWORD count = 0;
        if (!::WriteFile(file.get(), text.data(), bytes, &count, nullptr) || count != bytes ||
            !::FlushFileBuffers(file.get()))
            return false;
    }
    return ::MoveFileExW(written.c_str(), journalPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           FALSE;
}

bool ReadJournal(const std::wstring& journalPath, SwapPlan& plan)
{
    plan = SwapPlan();
    UniqueFileHandle file(::CreateFileW(journalPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::wstring text;
    wchar_t buffer[4096];
    DWORD count = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &count, nullptr) && count > 0)
        text.append(buffer, count / sizeof(wchar_t));
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) return false;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 2 || lines.back() != kEnd) return false;
    if (lines.front() == kSwapping)
        plan.phase = SwapPlan::Phase::Swapping;
    else if (lines.front() != kClaimed)
        return false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (StartsWith(lines[i], kFileTag))
            plan.files.push_back(lines[i].substr(wcslen(kFileTag)));
        else if (StartsWith(lines[i], kFolderTag))
            plan.createdFolders.push_back(lines[i].substr(wcslen(kFolderTag)));
        else
            return false;
    }
    return true;
}
