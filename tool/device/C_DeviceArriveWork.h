#pragma once
// Looks for a pen after a device arrival (and once at start).
#include "tool/engine/C_ToolWork.h"

class C_DeviceArriveWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
