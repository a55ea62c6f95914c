#pragma once
// Stopping the engine when its context goes.
#include <windows.h>

class C_ToolContext;

// How long the stop waits for the worker threads before it gives up on them.
constexpr DWORD kEngineStopWaitMs = 5000;

// Asks the worker threads to stop, makes blocking steps give up (stop
// signal, cancel flag), and waits for the threads a bounded time. A thread
// still running then would touch a freed context, so the process ends
// at once instead.
void StopEngine(C_ToolContext& context);
