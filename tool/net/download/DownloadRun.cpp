#include "tool/net/download/DownloadRun.h"

#include <algorithm>

#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/download/BookReasons.h"

namespace {

constexpr DWORD kPauseSliceMs = 100;

}  // namespace

DownloadRun::DownloadRun(C_ToolContext& context)
    : m_context(context),
      m_presence([&context] { return context.Device().IsPresent(); }),
      m_lane([&context](int code, const std::wstring& text, const std::wstring& detail) {
          RaiseEvent(context, code, text, detail);
      }) {}

bool DownloadRun::Check() {
    if (m_context.StopSignal().WaitFor(0)) {
        m_closing = true;
        m_stopStatus = 0;
        return false;
    }
    return GoesOn(&PenPresenceCheck::ThereNow);
}

bool DownloadRun::WantsStop() const {
    return m_context.Certificate().cancel.load() != 0 || !m_context.Device().IsPresent() ||
           m_context.StopSignal().WaitFor(0);
}

bool DownloadRun::CheckDuringTransfer() { return GoesOn(&PenPresenceCheck::StillThere); }

// The tool closing reaches a running transfer through the client's give-up
// check, which WantsStop answers; each chunk asks only the cheap flags.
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

Step DownloadRun::WriteToPen(std::shared_ptr<const C_FileData> book, std::shared_ptr<C_FileData> completes) {
    m_lane.Wait();
    if (m_writeStopped) return Step::Stopped;
    m_lane.Hand([this, book, completes] { Write(*book, completes.get()); });
    return Step::Done;
}

// On the lane. The pen, cancel and the tool closing are watched between the
// chunks; a write cut short leaves nothing on the pen.
void DownloadRun::Write(const C_FileData& book, C_FileData* completes) {
    const C_DeviceMgr::PenWrite result =
        m_context.Device().WriteBookToPen(book, penBuffer, [this] {
            return m_context.Certificate().cancel.load() != 0 || m_context.StopSignal().WaitFor(0);
        });
    switch (result) {
    case C_DeviceMgr::PenWrite::Written:
        if (completes != nullptr) {
            completes->SetProgress(kComplete);
            PostStatus(m_context, kStatusDownloadProgress);
        }
        return;
    case C_DeviceMgr::PenWrite::Failed:
        if (completes != nullptr) MarkNamed(*completes);
        return;
    case C_DeviceMgr::PenWrite::PenGone: m_goneReported = true; break;
    case C_DeviceMgr::PenWrite::Stopped: break;
    }
    m_writeStopped = true;
}

Step DownloadRun::FinishWrites() {
    m_lane.Wait();
    return m_writeStopped ? Step::Stopped : Step::Done;
}

int DownloadRun::StopStatus() {
    // A stop the lane saw first: asked again for its cause.
    if (m_stopStatus == 0 && !m_closing) Check();
    if (m_closing) return 0;
    if (m_goneReported && (m_stopStatus == kStatusDeviceGone || m_stopStatus == 0)) return 0;
    return m_stopStatus;
}

void DownloadRun::MarkNamed(const C_FileData& record) {
    std::lock_guard<std::mutex> hold(m_namedLock);
    m_named.insert(&record);
}

void DownloadRun::RaiseBookEvent(const C_FileData& record, int code, const std::wstring& text,
                                 const std::wstring& detail) {
    MarkNamed(record);
    m_lane.RaiseInOrder(code, text, detail);
}

void DownloadRun::NameBooksLeft(const std::vector<std::shared_ptr<C_FileData>>& records) {
    m_lane.Wait();
    if (m_closing) return;
    const bool cancelled = m_context.Certificate().cancel.load() != 0;
    const std::wstring reason = cancelled ? CancelledBookReason() : PenGoneBookReason();
    for (const std::shared_ptr<C_FileData>& record : records) {
        if (record->Progress() >= kComplete) continue;
        {
            std::lock_guard<std::mutex> hold(m_namedLock);
            if (m_named.count(record.get()) != 0) continue;
        }
        RaiseBookEvent(*record, kEventBookIncomplete, record->DisplayPath(), reason);
    }
}
