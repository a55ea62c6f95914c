#pragma once
// Fetches the selected books and writes them onto the pen.
#include "tool/engine/C_ToolWork.h"
#include "tool/net/download/BookFileNames.h"

class C_DownLoadFileWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
