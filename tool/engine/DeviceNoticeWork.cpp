#include "tool/engine/DeviceNoticeWork.h"

DeviceNoticeWork::DeviceNoticeWork(std::shared_ptr<C_WorkBase> work, std::atomic<int>& waiting)
    : m_work(std::move(work)), m_waiting(waiting)
{
    m_waiting.fetch_add(1);
}

DeviceNoticeWork::~DeviceNoticeWork() { CountOut(); }

void DeviceNoticeWork::Execute()
{
    m_work->Execute();
    m_work.reset();
    CountOut();
}

void DeviceNoticeWork::CountOut()
{
    if (!m_counted) return;
    m_counted = false;
    m_waiting.fetch_sub(1);
}
