#include "tool/device/C_DeviceRemoveCompleteWork.h"

#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

void C_DeviceRemoveCompleteWork::Execute()
{
    C_ToolContext& context = Context();
    C_DeviceMgr& device = context.Device();
    PostStatus(context, kStatusDeviceChangeSeen);
    device.CheckRemoval();
    if (device.Present()) {
        PostStatus(context, kStatusDeviceInUse);
        return;
    }
    context.Store().deviceList.Clear();
    PostStatus(context, kStatusNoDevice);
}
