/*
 * Executes queued works in turn, reading the stop flag only between them.
 */
#include "tool/engine/WorkLoop.h"

void RunWorkLoop(C_WorkQueue& queue, const std::atomic<std::int32_t>& stopFlag)
{
    while (stopFlag.load() == 0) {
        std::shared_ptr<C_WorkBase> work = queue.Take();
        if (work) work->Execute();
    }
}
