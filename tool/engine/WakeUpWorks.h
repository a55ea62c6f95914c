#pragma once
// Empty works whose only job is to wake a runable that was told to stop.
#include "tool/engine/C_WorkBase.h"

class C_StopWork : public C_WorkBase {
public:
    void Execute() override {}
};

class C_NotifyWork : public C_WorkBase {
public:
    void Execute() override {}
};
