#include "tool/engine/C_WorkFactory.h"

C_WorkFactory& C_WorkFactory::Instance()
{
    static C_WorkFactory factory;
    return factory;
}

std::shared_ptr<C_WorkBase> C_WorkFactory::Create(int kind) const
{
    C_ToolContext* context = m_context.load();
    const Maker maker = m_maker.load();
    if (!context || !maker) return nullptr;
    return maker(kind, context);
}
