#pragma once
// Start-up work: reads the book server's address from "Foliofetch.ini".
#include "tool/engine/C_ToolWork.h"

class C_LoadConfigWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
