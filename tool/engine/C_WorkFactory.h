#pragma once
// Makes tool works by kind number (WorkKind) for the engine's context.
#include "tool/engine/C_WorkBase.h"

#include <atomic>
#include <memory>

class C_ToolContext;

class C_WorkFactory {
public:
    // Makes the work of a kind; the works of every room are above the engine,
    // so the context hands their maker in when it is made (tool/ToolWorks.h).
    using Maker = std::shared_ptr<C_WorkBase> (*)(int kind, C_ToolContext* context);

    static C_WorkFactory& Instance();

    void SetContext(C_ToolContext* context) { m_context.store(context); }
    C_ToolContext* Context() const { return m_context.load(); }
    void SetMaker(Maker maker) { m_maker.store(maker); }

    // A new work of that kind; an empty pointer for an unknown kind, for
    // kind 7 (no such work exists) and while no context is given.
    std::shared_ptr<C_WorkBase> Create(int kind) const;

private:
    C_WorkFactory() = default;
    std::atomic<C_ToolContext*> m_context{nullptr};
    std::atomic<Maker> m_maker{nullptr};
};
