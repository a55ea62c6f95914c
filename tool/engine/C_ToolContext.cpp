/*
 * Ties the engine's stop to the context's destructor, before members go.
 */
#include "tool/engine/C_ToolContext.h"

#include "tool/engine/EngineStop.h"

C_ToolContext::C_ToolContext() : m_certificate(this) {}

C_ToolContext::~C_ToolContext() { StopEngine(*this); }
