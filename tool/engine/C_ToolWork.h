#pragma once
// Base of every tool work: it knows the shared context and keeps no other
// state; everything it shares lives in the context.
#include "tool/engine/C_WorkBase.h"

class C_ToolContext;

class C_ToolWork : public C_WorkBase {
public:
    explicit C_ToolWork(C_ToolContext* context) : m_context(context) {}

protected:
    C_ToolContext& Context() const { return *m_context; }

private:
    C_ToolContext* m_context;
};
