#include "tool/device/C_DeviceRemoveCompleteWork.h"

#include "tool/device/PenSession.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

void C_DeviceRemoveCompleteWork::Execute()
{
    C_ToolContext& context = Context();
    C_DeviceMgr& device = context.Device();
    PostStatus(context, kStatusDeviceChangeSeen);
    const bool penWentAway = device.Present() && !(device.IsPresent() && device.IsSameVolume());
    device.CheckRemoval();
    if (!device.Present()) {
        ReportNoPen(context);
        return;
    }
    if (!penWentAway) {
        // The notice was for another drive: the pen's lists stay.
        PostStatus(context, kStatusDeviceInUse);
        return;
    }
    // The rescan found a pen in the place of the one that went (the same
    // one put back, or another): its lists replace the old pen's.
    ReportNoPen(context);
    TakePenInUse(context);
}
