#pragma once
// Start-up work: reads the tool's own settings from "VYR3DownloadTool.ini".
#include "tool/engine/C_ToolWork.h"

class C_LoadToolConfigWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
