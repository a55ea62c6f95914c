#pragma once
// Asks the server for a newer version of the tool, on the pool thread; when
// the user accepts, fetches the package, and only when it carries the
// publisher's signature unpacks it, starts the updater and lets the main
// window close.
#include "tool/engine/C_ToolWork.h"

class C_CheckToolNewVersionWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};
