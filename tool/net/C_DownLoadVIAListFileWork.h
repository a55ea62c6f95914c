#pragma once
// Fetches the book list of the pen's model into the server list.
#include "tool/engine/C_ToolWork.h"

class C_DownLoadVIAListFileWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
