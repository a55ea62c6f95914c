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
#include "tool/net/download/BookReasons.h"

namespace {

// A transfer cut in the middle is taken up again this often, this far apart.
constexpr int kRetries = 2;
constexpr DWORD kRetryPauseMs = 2000;
// The platform's headers name no status for 416.
constexpr DWORD kStatusRangeNotSatisfiable = 416;

// A plain header lives in the record; a transfer taken up again starts it
// anew. A body larger than any header is refused on the way in.
class HeaderBytesSink : public BodySink {
public:
    HeaderBytesSink(C_FileData& record, std::wstring objectName)
        : m_record(record), m_objectName(std::move(objectName)) {}
    bool Begin(bool, const std::wstring&, int64_t total) override {
        m_record.ClearHeaderBytes();
        m_tooLarge = total > static_cast<int64_t>(kLargestBookHeader);
        return !m_tooLarge;
    }
    bool Write(const char* bytes, DWORD count) override {
        if (m_record.HeaderBytes().size() + count > kLargestBookHeader) {
            m_tooLarge = true;
            m_record.ClearHeaderBytes();
            return false;
        }
        m_record.AppendHeaderBytes(bytes, count);
        return true;
    }
    std::wstring FailureReason() const override {
        return m_tooLarge ? HeaderTooLargeReason(m_objectName, kLargestBookHeader) : std::wstring();
    }

private:
    C_FileData& m_record;
    const std::wstring m_objectName;
    bool m_tooLarge = false;
};

// A 206 continues the kept part only when it starts right behind it, runs
// to the file's last byte and names the size the first answer announced.
bool ContinuesPart(const C_WinHttpClient& client, uint64_t kept, int64_t keptTotal) {
    const int64_t total = client.RangeTotal();
    if (total < 0 || client.BodyOffset() != kept || client.RangeLast() + 1 != static_cast<uint64_t>(total))
        return false;
    return keptTotal < 0 || keptTotal == total;
}

bool IsSuccess(DWORD status) { return status >= 200 && status < 300; }

}  // namespace

Step BookTransfer::ToHeaderBytes(C_FileData& record, const std::wstring& objectName,
                                 const std::wstring& failureText) {
    HeaderBytesSink header(record, objectName);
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
    // The wait for the server ends as soon as cancel or the pen asks for it.
    client.SetGiveUp([this] { return m_run.WantsStop(); });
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

// What arrived is never thrown away by an answer that brings nothing new:
// the part and its validator go only when the server sends the file anew
// (200), says the range or its validator no longer fits (416, 412) or that
// the file is gone (404, 410). A body cut in the middle (a reset or a
// time-out) is tried again, from where it stopped when the server can
// validate the part, kRetries times kRetryPauseMs apart; network failures of
// those tries count as cuts too.
Step BookTransfer::Transfer(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                            BodySink& sink) {
    const int64_t receivedBefore = record.BytesReceived();
    bool askedWhole = false;  // the part was given up once: the file is asked for whole
    for (int attempt = 0;; ++attempt) {
        const uint64_t kept = askedWhole ? 0 : sink.KeptBytes();
        C_WinHttpClient client(m_run.proxyProbe);
        if (kept > 0) client.SetResumeFrom(kept, sink.KeptValidator());
        m_sendFailed = false;
        Step step = StartRequest(client, objectName);
        if (step == Step::Stopped) return step;
        if (client.ErrorCode() == C_WinHttpClient::kGivenUp && !m_run.Check()) return Step::Stopped;
        if (step == Step::Done) {
            const DWORD status = client.Status();
            const bool partial = status == HTTP_STATUS_PARTIAL_CONTENT;
            const bool append = partial && kept > 0 && ContinuesPart(client, kept, sink.KeptTotal());
            const bool rangeRefused = status == kStatusRangeNotSatisfiable || status == HTTP_STATUS_PRECOND_FAILED;
            if (kept > 0 && !append && (partial || rangeRefused)) {
                // Another range than asked for, or none the server can serve:
                // the file starts over, once.
                askedWhole = true;
                --attempt;
                continue;
            }
            if (!IsSuccess(status) || (partial && !append)) {
                m_run.reason = IsSuccess(status) ? UnexpectedAnswerReason(client) : TransferFailureReason(client);
                const bool gone = status == HTTP_STATUS_NOT_FOUND || status == HTTP_STATUS_GONE || rangeRefused;
                sink.Abandon(!gone);
                return Step::Failed;
            }
            record.SetBytesReceived(receivedBefore);
            if (!sink.Begin(append, client.Validator(), append ? client.RangeTotal() : client.AnnouncedTotal())) {
                m_run.reason = sink.FailureReason();
                sink.Abandon(false);
                return Step::Failed;
            }
            // What this answer brings is kept and resumed from, also after a start over.
            askedWhole = false;
            if (append) m_run.AddReceived(record, kept);
            step = ReceiveBody(client, record, sink);
            if (step != Step::Failed) return step;
            if (!sink.FailureReason().empty()) {
                m_run.reason = sink.FailureReason();
                sink.Abandon(false);
                return Step::Failed;
            }
            if (client.ErrorCode() == C_WinHttpClient::kGivenUp && !m_run.Check()) return Step::Stopped;
        }
        const int32_t code = client.ErrorCode();
        const bool cut = code == 13 || (attempt > 0 && (code == 11 || code == 12));
        if (cut && attempt < kRetries) {
            if (!m_run.Pause(kRetryPauseMs)) return Step::Stopped;
            continue;
        }
        const std::wstring reason = TransferFailureReason(client);
        m_run.reason = attempt > 0 ? AfterRetries(reason, attempt) : reason;
        if (m_sendFailed) m_run.RaiseBookEvent(record, kEventRequestFailed, failureText, m_run.reason);
        sink.Abandon(true);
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
