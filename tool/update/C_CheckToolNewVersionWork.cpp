#include "tool/update/C_CheckToolNewVersionWork.h"

#include <windows.h>

#include <string>

#include "shared/win/FolderWalk.h"
#include "shared/win/RefusedVersion.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/zip/CUnzipper.h"
#include "tool/net/zip/UnzipFailureText.h"
#include "tool/net/config/C_ConfigFileMgr.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/ui/AppPaths.h"
#include "tool/update/DownloadToFile.h"
#include "tool/update/PublisherCheck.h"
#include "tool/update/RenewerLaunch.h"
#include "tool/update/UpdateOffer.h"

namespace {

constexpr wchar_t kQuestion[] = L"检测到工具有新版本，是否立即更新？";
constexpr wchar_t kQuestionCaption[] = L"自动更新";
// Time for the updater to come up before the window closes.
constexpr DWORD kHandOverDelayMs = 3000;

constexpr wchar_t kUnpackFolderNotEmpty[] = L"更新已停止：无法清空解压文件夹 ";
constexpr wchar_t kPackageNotUnpacked[] = L"更新已停止：无法解压更新包 ";
void DeleteLocalFile(const std::wstring& path)
{
    if (!path.empty()) ::DeleteFileW(path.c_str());
}

std::wstring OfferedVersion(const std::wstring& versionFile)
{
    C_ConfigFileMgr serverFile;
    serverFile.AddKey(kSectionGeneral, kKeyVersion);
    if (!serverFile.Load(versionFile)) return std::wstring();
    return serverFile.GetValue(kSectionGeneral, kKeyVersion);
}

// Fetches and unpacks the package and starts the updater; true when the
// updater was started and the window may close.
bool HandOver(C_ToolContext& context, const std::wstring& updatePath)
{
    // The updater is only ever started from the tool's own folder.
    const std::wstring toolFolder = GetModuleDirectory();
    if (toolFolder.empty()) return false;
    const std::wstring packageUrl = PackageUrl(updatePath);
    if (!HasPublisherKey(context, packageUrl)) return false;
    const std::wstring packageFile = context.Certificate().TempFilePath(packageUrl);
    DeleteLocalFile(packageFile);
    if (!DownloadToFile(context, packageUrl, packageFile, FailureEvents::Every)) return false;
    // Nothing of a package that is not the publisher's is unpacked or kept.
    if (!IsPublishersPackage(context, packageUrl, packageFile)) {
        DeleteLocalFile(packageFile);
        return false;
    }

    const std::wstring renewerFolder = context.Certificate().RenewerFolder();
    C_FilePath unpackFolder(renewerFolder);
    // A file left from an earlier hand-over would be installed with this one.
    if (!DeleteFolderTree(unpackFolder.FolderPath()) || !unpackFolder.MakeFolder()) {
        RaiseEvent(context, kEventUpdateNotice, kUnpackFolderNotEmpty + renewerFolder);
        return false;
    }
    {
        CUnzipper unzipper(packageFile);
        if (!unzipper.UnzipTo(unpackFolder.FolderPath(), false)) {
            RaiseEvent(context, kEventUpdateNotice, kPackageNotUnpacked + packageUrl,
                       UnzipFailureLine(C_FilePath(packageFile).Name() + C_FilePath(packageFile).Extension(),
                                        unzipper.LastFailure()));
            return false;
        }
    }
    DeleteLocalFile(packageFile);
    // Without the updater nothing would replace or restart the tool: it stays open.
    if (StartRenewer(renewerFolder, toolFolder)) return true;
    ::OutputDebugStringW(L"VYR3DownloadTool: the updater could not be started\n");
    return false;
}

}  // namespace

void C_CheckToolNewVersionWork::Execute()
{
    C_ToolContext& context = Context();
    PostStatus(context, kStatusUpdateCheckStarted);
    // The updater's word about a version it refused, shown once.
    const std::wstring refused = TakeRefusedVersion(context.Certificate().TempFolder());
    if (!refused.empty()) RaiseEvent(context, kEventUpdateNotice, refused);
    const C_ConfigFileMgr& toolConfig = context.Store().toolConfig;
    const std::wstring updatePath = toolConfig.GetValue(kSectionUpdate, kKeyUpdatePath);
    const std::wstring versionFile = context.Certificate().TempFilePath(updatePath);
    if (versionFile.empty()) return;

    // Whether the file came is decided by reading it.
    DownloadToFile(context, updatePath, versionFile);
    const std::wstring offered = OfferedVersion(versionFile);
    if (IsUpdateOffered(toolConfig.GetValue(kSectionGeneral, kKeyVersion), offered,
                        toolConfig.GetValue(kSectionUpdate, kKeyAutoUpdate)) &&
        ::MessageBoxW(context.Window(), kQuestion, kQuestionCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        PostStatus(context, kStatusUpdateAccepted);
        if (HandOver(context, updatePath)) {
            context.StopSignal().WaitFor(kHandOverDelayMs);
            PostStatus(context, kStatusUpdaterStarted);
        }
    }
    DeleteLocalFile(versionFile);
}
