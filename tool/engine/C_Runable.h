#pragma once
// The body of a worker thread.

class C_Runable {
public:
    virtual ~C_Runable() = default;
    // The thread body; returns when the loop ends.
    virtual void Run() = 0;
    // Asks the loop to end; callable from any thread, returns at once.
    virtual void Stop() = 0;
};
