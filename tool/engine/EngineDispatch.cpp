#include "tool/engine/EngineDispatch.h"

#include "tool/engine/C_ThreadPool.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/DeviceNoticeWork.h"
#include "tool/engine/WorkKind.h"
#include "tool/ui/AppPaths.h"

namespace {

// Executes on the calling thread, bypassing both queues, so the work is finished on return.
void RunNow(int kind)
{
    if (std::shared_ptr<C_WorkBase> work = C_WorkFactory::Instance().Create(kind)) work->Execute();
}

void PostMain(C_ToolContext& context, int kind, bool priority)
{
    const std::shared_ptr<C_MainRunable>& runable = context.MainRunable();
    if (!runable) return;
    std::shared_ptr<C_WorkBase> work = C_WorkFactory::Instance().Create(kind);
    if (!work) return;
    if (kind == kDeviceArriveWork || kind == kDeviceRemoveCompleteWork)
        work = std::make_shared<DeviceNoticeWork>(std::move(work), context.DeviceWorksWaiting());
    if (priority) {
        runable->Queue().PostPriority(std::move(work));
    } else {
        runable->Queue().Post(std::move(work));
    }
}

}  // namespace

void StartEngine(I_PiPluginFacade* facade, C_ToolContext& context, HWND window)
{
    context.SetFacade(facade);
    context.SetWindow(window);
    context.Device().SetOwner(&context);
    context.Device().Initialize(facade);
    context.Certificate().Initialise(&context, GetModuleDirectory());
    // Needed before the first RunNow or PostMain, as Create returns nothing without a context.
    C_WorkFactory::Instance().SetContext(&context);

    C_ThreadPool::Instance().Init();
    // Stored before the thread starts; StopEngine also takes its presence as the sign that there
    // are workers to stop.
    context.SetMainRunable(std::make_shared<C_MainRunable>());
    context.MainThread().Start(context.MainRunable());

    // Settings and the network flag are in place before any queued work runs.
    RunNow(kLoadToolConfigWork);
    RunNow(kLoadConfigWork);
    RunNow(kCheckNetWork);

    PostMain(context, kDeviceArriveWork, false);
    PostToPool(C_WorkFactory::Instance().Create(kCheckToolNewVersionWork));
}

void OnDeviceArrival(C_ToolContext& context) { PostMain(context, kDeviceArriveWork, true); }

void OnDeviceRemoval(C_ToolContext& context) { PostMain(context, kDeviceRemoveCompleteWork, true); }

DownloadRequest DownloadRefusal(C_ToolContext& context)
{
    // Only the window starts downloads, so a set flag is a run not ended yet.
    if (context.Certificate().downloadRunning.load() != 0) return DownloadRequest::AlreadyRunning;
    if (context.DeviceWorksWaiting().load() > 0) return DownloadRequest::PenBeingRead;
    if (!context.Device().IsPresent()) return DownloadRequest::NoPen;
    return DownloadRequest::Started;
}

DownloadRequest RequestDownload(C_ToolContext& context)
{
    const DownloadRequest refusal = DownloadRefusal(context);
    if (refusal != DownloadRequest::Started) return refusal;
    context.Certificate().downloadRunning.store(1);
    context.Certificate().cancel.store(0);
    PostMain(context, kDownLoadFileWork, false);
    return DownloadRequest::Started;
}

void RequestDeviceFiles(C_ToolContext& context)
{
    if (context.Device().IsPresent()) PostMain(context, kLoadFilesFromDeviceWork, false);
}

void RequestBookList(C_ToolContext& context)
{
    if (context.Device().IsPresent()) PostMain(context, kDownLoadVIAListFileWork, false);
}
