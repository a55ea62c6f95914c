#include "tool/device/C_DeviceArriveWork.h"

#include "tool/device/PenSession.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

// Arrivals and removals may be handled in another order than they happened
// (newer device notices go first): each work looks at the pen that is there
// now, so any order ends with the window showing that pen.
void C_DeviceArriveWork::Execute()
{
    C_ToolContext& context = Context();
    C_DeviceMgr& device = context.Device();
    PostStatus(context, kStatusDeviceChangeSeen);
    if (device.Present()) {
        // Another drive arriving while the pen is in use changes nothing.
        if (device.IsPresent() && device.IsSameVolume()) {
            PostStatus(context, kStatusDeviceInUse);
            return;
        }
        // The pen went away and its removal notice waits behind this one:
        // its lists go before another pen is looked for.
        device.Forget();
        ReportNoPen(context);
    }
    device.Scan();
    if (!device.Present()) {
        ReportNoPen(context);
        return;
    }
    TakePenInUse(context);
}
