#pragma once
// A device work queued for a device-change notice, counted from the notice
// until the work has ended: while any is counted the pen is being read, and
// a download asked for meanwhile would act on lists that are about to change.
#include <atomic>
#include <memory>

#include "tool/engine/C_WorkBase.h"

class DeviceNoticeWork : public C_WorkBase {
public:
    // Counts itself in `waiting` at once.
    DeviceNoticeWork(std::shared_ptr<C_WorkBase> work, std::atomic<int>& waiting);
    // A work dropped unexecuted (the engine stopped) is counted out too.
    ~DeviceNoticeWork() override;
    DeviceNoticeWork(const DeviceNoticeWork&) = delete;
    DeviceNoticeWork& operator=(const DeviceNoticeWork&) = delete;

    void Execute() override;

private:
    void CountOut();

    std::shared_ptr<C_WorkBase> m_work;
    std::atomic<int>& m_waiting;
    bool m_counted = true;
};
