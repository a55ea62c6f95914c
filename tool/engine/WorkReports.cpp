// How works report to the window and queue for the pool thread (declared in
// EngineDispatch.h). In the engine's own library: the pen record reports
// through these, and the requests in EngineDispatch.cpp ask the pen record.
#include "tool/engine/EngineDispatch.h"

#include "tool/engine/C_ThreadPool.h"
#include "tool/engine/C_ToolContext.h"

bool PostToPool(std::shared_ptr<C_WorkBase> work)
{
    return C_ThreadPool::Instance().Post(std::move(work));
}

void PostStatus(C_ToolContext& context, int code)
{
    ::PostMessageW(context.Window(), WM_WORK_STATUS, 0, static_cast<LPARAM>(code));
}

std::shared_ptr<C_EventMessage> MakeEventMessage(int code)
{
    return std::make_shared<C_EventMessage>(code);
}

void PostEvent(C_ToolContext& context, std::shared_ptr<C_EventMessage> message)
{
    if (!message) return;
    context.Events().Push(std::move(message));
    ::PostMessageW(context.Window(), WM_WORK_EVENT, 0, 0);
}

std::shared_ptr<C_EventMessage> PopEvent(C_ToolContext& context) { return context.Events().Pop(); }

void RaiseEvent(C_ToolContext& context, int code, const std::wstring& text, const std::wstring& detail)
{
    std::shared_ptr<C_EventMessage> message = MakeEventMessage(code);
    message->SetText(text.c_str());
    message->SetDetail(detail);
    PostEvent(context, std::move(message));
}
