/*
 * Turns a work kind into a new work object bound to the given context, so that the engine can
 * create works through C_WorkBase without including their headers; a new kind needs its header and
 * a case here.
 */
#include "tool/ToolWorks.h"

#include "tool/device/C_DeviceArriveWork.h"
#include "tool/device/C_DeviceRemoveCompleteWork.h"
#include "tool/device/C_LoadFilesFromDeviceWork.h"
#include "tool/engine/WorkKind.h"
#include "tool/net/http/C_CheckNetWork.h"
#include "tool/net/download/C_DownLoadFileWork.h"
#include "tool/net/download/C_DownLoadVIAListFileWork.h"
#include "tool/net/config/C_LoadConfigWork.h"
#include "tool/net/config/C_LoadToolConfigWork.h"
#include "tool/update/C_CheckToolNewVersionWork.h"

// Each call makes a separate object. The context is handed on as a plain pointer and this function
// takes no ownership of it.
std::shared_ptr<C_WorkBase> MakeToolWork(int kind, C_ToolContext* context)
{
    switch (kind) {
    case kLoadToolConfigWork: return std::make_shared<C_LoadToolConfigWork>(context);
    case kLoadConfigWork: return std::make_shared<C_LoadConfigWork>(context);
    case kCheckNetWork: return std::make_shared<C_CheckNetWork>(context);
    case kDeviceArriveWork: return std::make_shared<C_DeviceArriveWork>(context);
    case kDeviceRemoveCompleteWork: return std::make_shared<C_DeviceRemoveCompleteWork>(context);
    case kDownLoadVIAListFileWork: return std::make_shared<C_DownLoadVIAListFileWork>(context);
    case kDownLoadFileWork: return std::make_shared<C_DownLoadFileWork>(context);
    case kLoadFilesFromDeviceWork: return std::make_shared<C_LoadFilesFromDeviceWork>(context);
    case kCheckToolNewVersionWork: return std::make_shared<C_CheckToolNewVersionWork>(context);
    // Callers must test the result before using it, since the kind is a plain int and can hold a
    // number without a case.
    default: return nullptr;
    }
}
