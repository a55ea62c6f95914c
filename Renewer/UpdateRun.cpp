#include "Renewer/UpdateRun.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "Renewer/C_RenewerDlg.h"
#include "Renewer/FileSwap.h"
#include "Renewer/SwapJournal.h"
#include "Renewer/ToolNames.h"
#include "Renewer/ToolTrial.h"
#include "Renewer/UpdateLock.h"
#include "shared/win/FolderWalk.h"
#include "shared/win/IniMerge.h"
#include "shared/win/RefusedVersion.h"

namespace {

// The tool closes by itself about three seconds after starting the updater.
constexpr DWORD kToolEndMs = 15000;
// How long the tool gets to finish closing after the user pressed Retry.
constexpr DWORD kRetryDelayMs = 3000;
// How long a new version may take to show its window.
constexpr DWORD kTrialMs = 20000;

std::wstring WithBackslash(std::wstring folder)
{
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
    return folder;
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring WithoutBackslash(std::wstring folder)
{
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return folder;
}

class UpdateFolders {
public:
    explicit UpdateFolders(const std::wstring& toolFolder)
        : tool(WithBackslash(toolFolder)), work(tool + kWorkFolder), staged(work + L"new\\"), old(work + L"old\\"),
          journal(work + L"journal.txt")
    {
    }
    const std::wstring tool, work, staged, old, journal;
};

// Takes the unpacked package into the work folder, so that whatever lands in
// the unpack folder later is no part of this update.
bool Claim(const std::wstring& source, const UpdateFolders& folders)
{
    if (!DeleteFolderTree(folders.work)) return false;
    std::wstring work = WithoutBackslash(folders.work);
    std::replace(work.begin(), work.end(), L'/', L'\\');
    if (::SHCreateDirectoryExW(nullptr, work.c_str(), nullptr) != ERROR_SUCCESS) return false;
    const std::wstring from = WithoutBackslash(source);
    const std::wstring to = WithoutBackslash(folders.staged);
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // Another volume: copied whole, then the unpack folder goes.
        std::vector<TreeEntry> entries;
        const bool empty = ListFolderTree(from, entries) && entries.empty();
        if (!::CreateDirectoryW(to.c_str(), nullptr)) return false;
        if (!CopyFolderTree(from, to, true) && !empty) return false;
        if (!DeleteFolderTree(from)) return false;
    }
    SwapPlan plan;
    return PlanSwap(folders.staged, folders.tool, plan) && WriteJournal(folders.journal, plan);
}

// Cancel: the package goes back to the unpack folder, as it came.
void GiveBack(const std::wstring& source, const UpdateFolders& folders)
{
    const std::wstring from = WithoutBackslash(folders.staged);
    const std::wstring to = WithoutBackslash(source);
    if (!Exists(to) && !::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ::CreateDirectoryW(to.c_str(), nullptr);
        CopyFolderTree(from, to, false);
    }
    DeleteFolderTree(folders.work);
}

// Waits for the tool to end by itself; asks the user only when it still runs
// after that. False when the user cancelled.
bool ToolHasEnded()
{
    if (WaitUntilToolGone(kToolEndMs)) return true;
    for (;;) {
        C_RenewerDlg dialog;
        if (dialog.DoModal() == IDCANCEL) return false;
        if (WaitUntilToolGone(kRetryDelayMs)) return true;
    }
}

std::wstring StagedVersion(const UpdateFolders& folders)
{
    wchar_t version[256] = {};
    ::GetPrivateProfileStringW(L"General", L"Version", L"", version, 256,
                               (folders.staged + kSettingsFiles[0]).c_str());
    return version;
}

// The user's values stay in the staged settings files.
bool StageSettings(const UpdateFolders& folders)
{
    for (const wchar_t* name : kSettingsFiles) {
        const std::wstring staged = folders.staged + name;
        const std::wstring installed = folders.tool + name;
        if (Exists(staged) && Exists(installed) && !MergeIniFile(staged, installed, staged)) return false;
    }
    return true;
}

// Left for the tool's next start, which shows it in its log.
void RecordRefusal(const UpdateFolders& folders, const std::wstring& line)
{
    WriteRefusedVersion(folders.tool + kTempFolder, line);
}

std::wstring VersionName(const std::wstring& version) { return version.empty() ? L"（无版本号）" : version; }

std::wstring TrialText(const TrialResult& trial)
{
    switch (trial.outcome) {
    case TrialResult::Outcome::Exited:
        return L"启动后立即退出（退出码 " + std::to_wstring(trial.detail) + L"）";
    case TrialResult::Outcome::NoWindow:
        return L"在 " + std::to_wstring(kTrialMs / 1000) + L" 秒内未显示窗口";
    default:
        return L"无法启动（错误 " + std::to_wstring(trial.detail) + L"）";
    }
}

// Puts the old version back whole and starts it; the line says why.
void RefuseUpdate(const SwapPlan& plan, const UpdateFolders& folders, const std::wstring& line)
{
    if (RollBack(plan, folders.staged, folders.old, folders.tool)) DeleteFolderTree(folders.work);
    RecordRefusal(folders, line);
    StartTool(folders.tool);
}

enum class Recovery { Nothing, Resumed, Stuck };

// An updater killed in the middle of a swap left its journal: the old
// version is put back first, and the staged package is there to try again.
// Stuck: the old files could not all be put back; nothing else may touch the
// work folder, which holds them.
Recovery Recover(const UpdateFolders& folders)
{
    SwapPlan plan;
    if (!ReadJournal(folders.journal, plan)) return Recovery::Nothing;
    if (plan.phase == SwapPlan::Phase::Swapping) {
        // The new version may have been started meanwhile; its files cannot move while it runs.
        if (!ToolHasEnded() || !RollBack(plan, folders.staged, folders.old, folders.tool)) return Recovery::Stuck;
        plan.phase = SwapPlan::Phase::Claimed;
        if (!WriteJournal(folders.journal, plan)) return Recovery::Stuck;
        DeleteFolderTree(folders.old);
    }
    return IsFolder(folders.staged) ? Recovery::Resumed : Recovery::Nothing;
}

}  // namespace

void RunUpdate(const std::wstring& source, const std::wstring& toolFolder)
{
    const UpdateFolders folders(toolFolder);
    UpdateLock lock(folders.tool);
    // Another updater acts on this folder; it also starts the tool.
    if (!lock.Held()) return;

    const Recovery recovery = Recover(folders);
    if (recovery == Recovery::Stuck) return;
    if (IsFolder(source)) {
        if (!Claim(source, folders)) {
            if (ToolHasEnded()) StartTool(folders.tool);
            return;
        }
    } else if (recovery != Recovery::Resumed) {
        // Nothing to install: the tool is started all the same.
        DeleteFolderTree(folders.work);
        if (ToolHasEnded()) StartTool(folders.tool);
        return;
    }

    if (!ToolHasEnded()) {
        GiveBack(source, folders);
        return;
    }
    const std::wstring version = VersionName(StagedVersion(folders));
    SwapPlan plan;
    if (!StageSettings(folders) || !PlanSwap(folders.staged, folders.tool, plan) ||
        !StagedAsPlanned(folders.staged, plan)) {
        DeleteFolderTree(folders.work);
        RecordRefusal(folders, L"新版本 " + version + L" 未能安装：更新包的文件无法准备，已保留原版本");
        StartTool(folders.tool);
        return;
    }
    if (plan.files.empty()) {
        DeleteFolderTree(folders.work);
        StartTool(folders.tool);
        return;
    }
    DeleteFolderTree(folders.old);
    plan.phase = SwapPlan::Phase::Swapping;
    if (!::CreateDirectoryW(WithoutBackslash(folders.old).c_str(), nullptr) ||
        !WriteJournal(folders.journal, plan)) {
        DeleteFolderTree(folders.work);
        StartTool(folders.tool);
        return;
    }
    SwapFailure failure;
    if (!SwapIn(plan, folders.staged, folders.old, folders.tool, failure)) {
        RefuseUpdate(plan, folders,
                     L"新版本 " + version + L" 未能安装：文件 " + failure.file + L" 无法替换（错误 " +
                         std::to_wstring(failure.error) + L"），已保留原版本");
        return;
    }
    const TrialResult trial = TryTool(folders.tool, kTrialMs);
    if (trial.outcome != TrialResult::Outcome::Up) {
        RefuseUpdate(plan, folders, L"新版本 " + version + L" " + TrialText(trial) + L"，已恢复原版本");
        return;
    }
    // The new version runs: the old files are no longer needed.
    ::DeleteFileW(folders.journal.c_str());
    DeleteFolderTree(folders.work);
}
