#pragma once
// Start-up work: finds out whether the network is alive.
#include "tool/engine/C_ToolWork.h"

class C_CheckNetWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
