/*
 * Holds what the steps of one download run share and turns cancel, pen and progress into status
 * messages. A check that fails leaves its status in m_stopStatus for the caller to post when it
 * ends the run. Received bytes go into the record first, and the pacer then decides whether the
 * window is told. StartRecord has to precede a record's transfers, or the previous record's reason
 * would still stand.
 */
#include "tool/net/download/DownloadRun.h"

#include <algorithm>

#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

namespace {

constexpr DWORD kPauseSliceMs = 100;

}  // namespace

// The presence check keeps a reference to the context, which therefore has to outlive the run.
DownloadRun::DownloadRun(C_ToolContext& context)
    : m_context(context), m_presence([&context] { return context.Device().IsPresent(); }) {}

bool DownloadRun::Check() { return GoesOn(&PenPresenceCheck::ThereNow); }

bool DownloadRun::WantsStop() const {
    return m_context.Certificate().cancel.load() != 0 || !m_context.Device().IsPresent() ||
           m_context.StopSignal().WaitFor(0);
}

bool DownloadRun::CheckDuringTransfer() { return GoesOn(&PenPresenceCheck::StillThere); }

bool DownloadRun::GoesOn(bool (PenPresenceCheck::*askPen)()) {
    if (m_context.Certificate().cancel.load() != 0) {
        m_stopStatus = kStatusDownloadCancelled;
        return false;
    }
    if (!(m_presence.*askPen)()) {
        m_stopStatus = kStatusDeviceGone;
        return false;
    }
    return true;
}

bool DownloadRun::Pause(DWORD ms) {
    // Waiting in slices lets a cancel be noticed after about 100 ms. The time is rounded up to
    // whole slices: 250 gives three, about 300 ms.
    for (DWORD waited = 0; waited < ms; waited += kPauseSliceMs) {
        if (!Check()) return false;
        ::Sleep(kPauseSliceMs);
    }
    return Check();
}

void DownloadRun::StartRecord() {
    reason.clear();
    m_pacer.Reset();
}

void DownloadRun::PostProgress(float progress) {
    // The pacer is told of this post as well, so the next Take measures its interval from here.
    m_pacer.Posted(progress, ::GetTickCount64());
    PostStatus(m_context, kStatusDownloadProgress);
}

// A size of 0 or no number gives no fraction: progress waits for the write.
// Progress never goes back, also when a transfer starts over.
void DownloadRun::AddReceived(C_FileData& record, uint64_t count) {
    record.SetBytesReceived(record.BytesReceived() + static_cast<int64_t>(count));
    const int64_t size = record.Size();
    if (size > 0) {
        // With a size of 2000 and 500 bytes received the share is 22.5; more bytes than the stated
        // size stop at 90.
        const float share = std::min(kTransferShare, static_cast<float>(record.BytesReceived()) / size * kTransferShare);
        record.SetProgress(std::max(record.Progress(), share));
    }
    if (m_pacer.Take(record.Progress(), ::GetTickCount64())) PostStatus(m_context, kStatusDownloadProgress);
}

Step DownloadRun::WriteToPen(const C_FileData& record) {
    C_DeviceMgr& device = m_context.Device();
    // The outcome is judged by the device afterwards: it must be present and still the same
    // volume.
    device.WriteBookToPen(record, penBuffer);
    if (device.IsPresent() && device.IsSameVolume()) return Step::Done;
    m_stopStatus = 0;
    return Step::Stopped;
}
