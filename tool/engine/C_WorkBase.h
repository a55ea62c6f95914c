#pragma once
// A unit of work that a worker thread carries out in one call.

class C_WorkBase {
public:
    virtual ~C_WorkBase() = default;
    // Runs on the thread that took the work from its queue.
    virtual void Execute() = 0;
};
