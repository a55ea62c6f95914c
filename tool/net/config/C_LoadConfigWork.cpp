#include "tool/net/config/C_LoadConfigWork.h"

#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/ui/AppPaths.h"

void C_LoadConfigWork::Execute()
{
    PostStatus(Context(), kStatusLoadConfigStarted);
    C_ConfigFileMgr& config = Context().Store().downloaderConfig;
    config.AddKey(kSectionServer, kKeyServerUrl);
    // Without the program's folder a bare name would send the profile
    // service to the Windows folder; nothing is read then.
    const std::wstring folder = GetModuleDirectory();
    if (folder.empty()) return;
    config.Load(folder + kDownloaderConfigFileName);
}
