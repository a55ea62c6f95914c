#pragma once
// The loop both runables share: take a work, run it, drop it, until stopped.
#include "tool/engine/C_WorkQueue.h"

#include <atomic>
#include <cstdint>

void RunWorkLoop(C_WorkQueue& queue, const std::atomic<std::int32_t>& stopFlag);
