#include "tool/device/PenSession.h"

#include "tool/device/C_LoadFilesFromDeviceWork.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

void ReportNoPen(C_ToolContext& context)
{
    context.Store().deviceList.Clear();
    context.Store().serverList.Clear();
    PostStatus(context, kStatusNoDevice);
}

void TakePenInUse(C_ToolContext& context)
{
    PostStatus(context, kStatusDeviceInUse);
    // The pen's books are listed right here, ahead of any queued work.
    C_LoadFilesFromDeviceWork(&context).Execute();
    RequestBookList(context);
}
