#include "Renewer/FileSwap.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Renewer/ToolNames.h"
#include "shared/win/FolderWalk.h"

namespace {

// For the tests' simulated power cut: stop for a while after this many
// renames, so that the updater can be killed in the middle of a swap.
constexpr wchar_t kPauseVariable[] = L"VYR3_RENEWER_PAUSE_AFTER_MOVES";
constexpr DWORD kPauseMs = 60000;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Move(const std::wstring& from, const std::wstring& to)
{
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

// Creates the folders of `relative`'s parents below `root`.
void MakeParents(const std::wstring& root, const std::wstring& relative)
{
    for (size_t at = relative.find(L'\\'); at != std::wstring::npos; at = relative.find(L'\\', at + 1))
        ::CreateDirectoryW((root + relative.substr(0, at)).c_str(), nullptr);
}

long PauseAfter()
{
    wchar_t value[32] = {};
    if (::GetEnvironmentVariableW(kPauseVariable, value, 32) == 0) return -1;
    return std::wcstol(value, nullptr, 10);
}

class MoveCounter {
public:
    void Moved()
    {
        if (++m_moves == m_pauseAfter) ::Sleep(kPauseMs);
    }

private:
    long m_pauseAfter = PauseAfter();
    long m_moves = 0;
};

}  // namespace

namespace {

bool SameName(const std::wstring& a, const wchar_t* b)
{
    return ::CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// The program moves after the other files and the settings after the
// program: whatever moment a power cut hits, the tool's folder has a program,
// and its settings still name the old version until every other file is
// new, so the tool offers the update again and the updater then recovers.
int SwapRank(const std::wstring& file)
{
    for (const wchar_t* settings : kSettingsFiles)
        if (SameName(file, settings)) return 2;
    return SameName(file, kToolExeName) ? 1 : 0;
}

}  // namespace

bool PlanSwap(const std::wstring& newFolder, const std::wstring& toolFolder, SwapPlan& plan)
{
    std::vector<TreeEntry> entries;
    if (!ListFolderTree(newFolder, entries)) return false;
    plan.files.clear();
    plan.createdFolders.clear();
    for (const TreeEntry& entry : entries) {
        if (!entry.isFolder)
            plan.files.push_back(entry.relativePath);
        else if (!Exists(toolFolder + entry.relativePath))
            plan.createdFolders.push_back(entry.relativePath);
    }
    std::stable_sort(plan.files.begin(), plan.files.end(),
                     [](const std::wstring& a, const std::wstring& b) { return SwapRank(a) < SwapRank(b); });
    return true;
}

bool StagedAsPlanned(const std::wstring& newFolder, const SwapPlan& plan)
{
    std::vector<TreeEntry> entries;
    if (!ListFolderTree(newFolder, entries)) return false;
    std::vector<std::wstring> files;
    for (const TreeEntry& entry : entries)
        if (!entry.isFolder) files.push_back(entry.relativePath);
    std::vector<std::wstring> planned = plan.files;
    std::sort(files.begin(), files.end());
    std::sort(planned.begin(), planned.end());
    return files == planned;
}

bool SwapIn(const SwapPlan& plan, const std::wstring& newFolder, const std::wstring& oldFolder,
            const std::wstring& toolFolder, SwapFailure& failure)
{
    MoveCounter counter;
    for (const std::wstring& folder : plan.createdFolders) {
        if (!::CreateDirectoryW((toolFolder + folder).c_str(), nullptr)) {
            failure = {folder, ::GetLastError()};
            return false;
        }
    }
    for (const std::wstring& file : plan.files) {
        const std::wstring installed = toolFolder + file;
        const DWORD attributes = ::GetFileAttributesW(installed.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // A file made read-only is not the updater's to replace.
            if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
                failure = {file, ERROR_ACCESS_DENIED};
                return false;
            }
            MakeParents(oldFolder, file);
            if (!Move(installed, oldFolder + file)) {
                failure = {file, ::GetLastError()};
                return false;
            }
            counter.Moved();
        }
        if (!Move(newFolder + file, installed)) {
            failure = {file, ::GetLastError()};
            return false;
        }
        counter.Moved();
    }
    return true;
}

bool RollBack(const SwapPlan& plan, const std::wstring& newFolder, const std::wstring& oldFolder,
              const std::wstring& toolFolder)
{
    bool whole = true;
    for (auto file = plan.files.rbegin(); file != plan.files.rend(); ++file) {
        const std::wstring installed = toolFolder + *file;
        const std::wstring old = oldFolder + *file;
        const std::wstring staged = newFolder + *file;
        if (Exists(old)) {
            if (Exists(installed)) {
                MakeParents(newFolder, *file);
                whole = Move(installed, staged) && whole;
            }
            whole = Move(old, installed) && whole;
        } else if (Exists(installed) && !Exists(staged)) {
            // A file the old version did not have.
            MakeParents(newFolder, *file);
            whole = Move(installed, staged) && whole;
        }
    }
    for (auto folder = plan.createdFolders.rbegin(); folder != plan.createdFolders.rend(); ++folder)
        ::RemoveDirectoryW((toolFolder + *folder).c_str());
    return whole;
}
