#include "tool/engine/C_ToolContext.h"

#include "tool/ToolWorks.h"
#include "tool/engine/C_WorkFactory.h"
#include "tool/engine/EngineStop.h"

// The factory makes the works of every room from here on: the engine's own
// library knows none of them.
C_ToolContext::C_ToolContext() : m_certificate(this) { C_WorkFactory::Instance().SetMaker(&MakeToolWork); }

C_ToolContext::~C_ToolContext() { StopEngine(*this); }
