#pragma once
// Checks whether the pen in use went away after a device removal.
#include "tool/engine/C_ToolWork.h"

class C_DeviceRemoveCompleteWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
