#include "tool/device/C_DeviceArriveWork.h"

#include "tool/device/C_LoadFilesFromDeviceWork.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

void C_DeviceArriveWork::Execute()
{
    C_ToolContext& context = Context();
    C_DeviceMgr& device = context.Device();
    PostStatus(context, kStatusDeviceChangeSeen);
    // Another drive arriving while a pen is in use changes nothing.
    if (device.Present()) {
        PostStatus(context, kStatusDeviceInUse);
        return;
    }
    device.Scan();
    if (!device.Present()) {
        PostStatus(context, kStatusNoDevice);
        return;
    }
    PostStatus(context, kStatusDeviceInUse);
    // The pen's books are listed right here, ahead of any queued work.
    C_LoadFilesFromDeviceWork(&context).Execute();
    RequestBookList(context);
}
