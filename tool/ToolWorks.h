#pragma once
// The works of every room by kind (WorkKind), for the engine's work factory.
#include "tool/engine/C_WorkBase.h"

#include <memory>

class C_ToolContext;

// A new work of that kind for the context; an empty pointer for an unknown
// kind and for kind 7 (no such work exists).
std::shared_ptr<C_WorkBase> MakeToolWork(int kind, C_ToolContext* context);
