#pragma once
// Lists the books on the pen into the device list.
#include "tool/engine/C_ToolWork.h"

class C_LoadFilesFromDeviceWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
