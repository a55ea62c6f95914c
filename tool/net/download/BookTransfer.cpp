#include "tool/net/download/BookTransfer.h"

#include <windows.h>

#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/http/BodySink.h"
#include "tool/net/http/C_WinHttpClient.h"
#include "tool/net/http/FailureReason.h"
#include "tool/net/http/NetSettings.h"
#include "tool/net/http/PartialFile.h"

namespace {

// A transfer cut in the middle is taken up again this often, this far apart.
constexpr int kRetries = 2;
constexpr DWORD kRetryPauseMs = 2000;
constexpr DWORD kStatusRangeNotSatisfiable = 416;

// A plain header lives in the record; a transfer taken up again starts it anew.
class HeaderBytesSink : public BodySink {
public:
    explicit HeaderBytesSink(C_FileData& record) : m_record(record) {}
    bool Begin(bool, const std::wstring&) override {
        m_record.ClearHeaderBytes();
        return true;
    }
    bool Write(const char* bytes, DWORD count) override {
        m_record.AppendHeaderBytes(bytes, count);
        return true;
    }

private:
    C_FileData& m_record;
};

}  // namespace

Step BookTransfer::ToHeaderBytes(C_FileData& record, const std::wstring& objectName,
                                 const std::wstring& failureText) {
    HeaderBytesSink header(record);
    return Transfer(record, objectName, failureText, header);
}

Step BookTransfer::ToFile(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                          const std::wstring& finalPath) {
    PartialFile file(finalPath);
    const Step step = Transfer(record, objectName, failureText, file);
    if (step != Step::Done) return step;
    if (!m_run.Check()) return Step::Stopped;
    if (file.Complete()) return Step::Done;
    m_run.reason = file.FailureReason();
    return Step::Failed;
}

Step BookTransfer::StartRequest(C_WinHttpClient& client, const std::wstring& objectName) {
    client.SetHost(m_run.url.Host());
    client.SetPort(m_run.port);
    client.SetObjectName(objectName);
    SetToolCredentials(client, m_run.Context().Certificate(), m_run.Context().Store().toolConfig);
    if (!m_run.Check()) return Step::Stopped;
    if (!client.Open()) return Step::Failed;
    if (!m_run.Check()) return Step::Stopped;
    if (!client.Connect()) return Step::Failed;
    if (!m_run.Check()) return Step::Stopped;
    if (!client.OpenRequest()) return Step::Failed;
    if (!m_run.Check()) return Step::Stopped;
    if (!client.SendRequest()) {
        m_sendFailed = true;
        return Step::Failed;
    }
    return m_run.Check() ? Step::Done : Step::Stopped;
}

// A body cut in the middle (a reset or a time-out) is tried again, from
// where it stopped when the sink kept the part and the server can validate
// it, kRetries times kRetryPauseMs apart; network failures of those tries
// count as cuts too.
Step BookTransfer::Transfer(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                            BodySink& sink) {
    const int32_t receivedBefore = record.BytesReceived();
    bool rangeRefused = false;
    for (int attempt = 0;; ++attempt) {
        const uint64_t kept = rangeRefused ? 0 : sink.KeptBytes();
        C_WinHttpClient client(m_run.proxyProbe);
        if (kept > 0) client.SetResumeFrom(kept, sink.KeptValidator());
        m_sendFailed = false;
        Step step = StartRequest(client, objectName);
        if (step == Step::Stopped) return step;
        if (step == Step::Done) {
            const bool partial = client.Status() == HTTP_STATUS_PARTIAL_CONTENT;
            const bool append = kept > 0 && partial && client.BodyOffset() == kept;
            // A range the server could not serve (416, or another range than
            // asked for): the part is dropped and the file asked for whole.
            if (kept > 0 && !append && (partial || client.Status() == kStatusRangeNotSatisfiable)) {
                rangeRefused = true;
                --attempt;
                continue;
            }
            if (partial && !append) {
                m_run.reason = UnexpectedAnswerReason(client);
                sink.Abandon(false);
                return Step::Failed;
            }
            record.SetBytesReceived(receivedBefore);
            if (!sink.Begin(append, client.Validator())) {
                m_run.reason = sink.FailureReason();
                return Step::Failed;
            }
            if (append) m_run.AddReceived(record, kept);
            step = ReceiveBody(client, record, sink);
            if (step != Step::Failed) return step;
            if (!sink.FailureReason().empty()) {
                m_run.reason = sink.FailureReason();
                sink.Abandon(false);
                return Step::Failed;
            }
        }
        const int32_t code = client.ErrorCode();
        const bool cut = code == 13 || (attempt > 0 && (code == 11 || code == 12));
        if (cut && attempt < kRetries) {
            if (!m_run.Pause(kRetryPauseMs)) return Step::Stopped;
            continue;
        }
        const std::wstring reason = TransferFailureReason(client);
        m_run.reason = attempt > 0 ? AfterRetries(reason, attempt) : reason;
        if (m_sendFailed) RaiseEvent(m_run.Context(), kEventRequestFailed, failureText, m_run.reason);
        sink.Abandon(cut);
        return Step::Failed;
    }
}

// Moves the body chunk by chunk into sink; the progress shown last is
// always that of the whole body.
Step BookTransfer::ReceiveBody(C_WinHttpClient& client, C_FileData& record, BodySink& sink) {
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    Step step = Step::Done;
    m_run.StartBody();
    while (client.ReadData(chunk, count) && count > 0) {
        if (!sink.Write(chunk.data(), count)) {
            step = Step::Failed;
            break;
        }
        m_run.AddReceived(record, count);
        if (!m_run.CheckDuringTransfer()) {
            step = Step::Stopped;
            break;
        }
    }
    m_run.PostProgress(record.Progress());
    if (step != Step::Done) return step;
    return client.ErrorCode() == 0 ? Step::Done : Step::Failed;
}
