#include "tool/engine/EngineStop.h"

#include "tool/engine/C_ThreadPool.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/C_WorkFactory.h"

namespace {

// A thread still running after the wait would touch a freed context.
void StopWorkersOrEndProcess(C_ToolContext& context, C_MainRunable& runable)
{
    // The loops learn of the stop first, so a work that gives up below is
    // the last one they run.
    runable.Stop();
    C_ThreadPool& pool = C_ThreadPool::Instance();
    pool.Stop();
    context.Certificate().cancel.store(1);
    context.StopSignal().Raise();

    const DWORD deadline = ::GetTickCount() + kEngineStopWaitMs;
    const bool mainEnded = context.MainThread().Join(TimeLeft(deadline));
    const bool poolEnded = pool.Join(deadline);
    if (!mainEnded || !poolEnded) {
        ::OutputDebugStringW(L"VYR3DownloadTool: a work did not stop in time; ending the process\n");
        ::TerminateProcess(::GetCurrentProcess(), 0);
    }
}

}  // namespace

void StopEngine(C_ToolContext& context)
{
    if (const std::shared_ptr<C_MainRunable>& runable = context.MainRunable()) {
        StopWorkersOrEndProcess(context, *runable);
    }
    C_WorkFactory& factory = C_WorkFactory::Instance();
    if (factory.Context() == &context) factory.SetContext(nullptr);
}
