/*
 * Turns WinHTTP's asynchronous operations into blocking steps that can be given up. Each step goes
 * through Run, which clears the outcome, starts the operation and waits; OnStatus receives the
 * platform's report and passes it to Report, which stores the outcome under the lock and wakes the
 * waiter. There is one outcome and one buffer, so steps must follow one another and not overlap.
 * The object holds itself alive until the report that the request's handle is closing.
 */
#include "tool/net/http/AsyncRequest.h"

#include <cstring>

std::shared_ptr<AsyncRequest> AsyncRequest::Attach(HINTERNET request) {
    std::shared_ptr<AsyncRequest> attached(new AsyncRequest);
    attached->m_request = request;
    attached->m_reported.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(attached.get());
    if (!attached->m_reported ||
        !::WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context)) ||
        ::WinHttpSetStatusCallback(request, &AsyncRequest::OnStatus,
                                   WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                   0) == WINHTTP_INVALID_STATUS_CALLBACK)
        return nullptr;
    // Set only once the callback is registered: without it no closing report would come to release
    // this reference.
    attached->m_self = attached;
    return attached;
}

void CALLBACK AsyncRequest::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    auto* request = reinterpret_cast<AsyncRequest*>(context);
    if (request == nullptr) return;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        request->Report(true, 0, 0);
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        request->Report(true, 0, info != nullptr ? *static_cast<DWORD*>(info) : 0);
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        // For a finished read the byte count comes in `length`, while for available data `info`
        // points to it.
        request->Report(true, 0, length);
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        request->Report(false, info != nullptr ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : 0, 0);
        break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: {
        // The last report: the object may go with this reference.
        std::shared_ptr<AsyncRequest> last = std::move(request->m_self);
        break;
    }
    default:
        break;
    }
}

void AsyncRequest::Report(bool ok, DWORD error, DWORD count) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcome.done = true;
        m_outcome.ok = ok;
        m_outcome.error = error;
        m_outcome.count = count;
    }
    ::SetEvent(m_reported.get());
}

bool AsyncRequest::Run(const std::function<BOOL()>& start, Outcome& outcome) {
    // After a give-up the old operation may still report, and that report could be taken for the
    // answer to a new step; so no further operation is started.
    if (m_givenUp) {
        outcome = Outcome{true, false, kGivenUp, 0};
        return false;
    }
    {
        // Cleared before the start, because the report may arrive before start() returns. The
        // event may also be left set from the step before, when a slice ran out just as its report
        // came.
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcome = Outcome{};
    }
    ::ResetEvent(m_reported.get());
    if (!start()) {
        // Refused at once: no report follows.
        outcome = Outcome{true, false, ::GetLastError(), 0};
        return false;
    }
    const ULONGLONG started = ::GetTickCount64();
    for (;;) {
        ::WaitForSingleObject(m_reported.get(), kSliceMs);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // `done` decides, not the result of the wait, so a report that is already in wins over
            // the step limit and the give-up question.
            if (m_outcome.done) {
                outcome = m_outcome;
                return outcome.ok;
            }
        }
        // Looked at only between slices: a limit of 120 ms is noticed after about 150 ms.
        const bool overdue = m_stepLimitMs != INFINITE && ::GetTickCount64() - started > m_stepLimitMs;
        if (overdue || (m_giveUp && m_giveUp())) {
            m_givenUp = true;
            outcome = Outcome{true, false, overdue ? static_cast<DWORD>(ERROR_WINHTTP_TIMEOUT) : kGivenUp, 0};
            return false;
        }
    }
}

bool AsyncRequest::Send(const wchar_t* headers, DWORD headersLength, DWORD& error) {
    Outcome outcome;
    // WinHttpSendRequest takes a context value of its own; the same address as in Attach keeps the
    // reports coming to this object.
    const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    const bool ok = Run(
        [&] {
            return ::WinHttpSendRequest(m_request, headers, headersLength, WINHTTP_NO_REQUEST_DATA, 0, 0, context);
        },
        outcome);
    error = outcome.error;
    return ok;
}

bool AsyncRequest::ReceiveResponse(DWORD& error) {
    Outcome outcome;
    const bool ok = Run([&] { return ::WinHttpReceiveResponse(m_request, nullptr); }, outcome);
    error = outcome.error;
    return ok;
}

bool AsyncRequest::QueryDataAvailable(DWORD& available, DWORD& error) {
    Outcome outcome;
    const bool ok = Run([&] { return ::WinHttpQueryDataAvailable(m_request, nullptr); }, outcome);
    // The count is 0 after a failure too, so only the return value tells a failed step from the
    // end of the body.
    available = outcome.count;
    error = outcome.error;
    return ok;
}

bool AsyncRequest::Read(char* bytes, DWORD size, DWORD& read, DWORD& error) {
    Outcome outcome;
    // A size of 100000 is cut to 65536, so a caller that wants more has to read again.
    const DWORD wanted = size < kBufferSize ? size : kBufferSize;
    // The platform writes into m_buffer and not into the caller's `bytes`: a read that was given
    // up may still complete after this method returned, when the caller's memory may be gone.
    const bool ok = Run([&] { return ::WinHttpReadData(m_request, m_buffer, wanted, nullptr); }, outcome);
    read = ok ? outcome.count : 0;
    error = outcome.error;
    if (ok && read > 0) std::memcpy(bytes, m_buffer, read);
    return ok;
}
