#pragma once
// One WinHTTP request of an asynchronous session, waited on like a
// synchronous one: each step starts the platform's operation and waits for
// its completion in short slices, asking the caller between them whether to
// give up. A request that waits for the server can so be given up at once,
// also where closing a handle does not end a call that waits (Wine). The
// platform may still complete an operation after it was given up: what it
// writes lives until the request's handle has closed.
#include <windows.h>
#include <winhttp.h>

#include <functional>
#include <memory>
#include <mutex>

#include "shared/win/UniqueHandle.h"

class AsyncRequest {
public:
    static constexpr DWORD kSliceMs = 50;
    static constexpr DWORD kBufferSize = 1 << 20;
    // The error a step reports when the caller gave it up.
    static constexpr DWORD kGivenUp = ERROR_WINHTTP_OPERATION_CANCELLED;

    // Receives the platform's reports for request (of a session opened with
    // WINHTTP_FLAG_ASYNC); lives until the request's handle has closed.
    static std::shared_ptr<AsyncRequest> Attach(HINTERNET request);

    // Asked between two waits; true gives the step up. Empty: never.
    void SetGiveUp(std::function<bool()> giveUp) { m_giveUp = std::move(giveUp); }
    // The longest wait for one step, beyond the platform's own time-outs.
    void SetStepLimit(DWORD ms) { m_stepLimitMs = ms; }

    // Each returns false with the platform's error in `error` (kGivenUp when
    // the caller gave the step up, ERROR_WINHTTP_TIMEOUT past the step limit).
    bool Send(const wchar_t* headers, DWORD headersLength, DWORD& error);
    bool ReceiveResponse(DWORD& error);
    bool QueryDataAvailable(DWORD& available, DWORD& error);
    // Reads up to `size` (at most kBufferSize) bytes into `bytes`.
    bool Read(char* bytes, DWORD size, DWORD& read, DWORD& error);

    // Whether a step was given up: the request is then of no further use.
    bool GivenUp() const { return m_givenUp; }

private:
    AsyncRequest() = default;
    static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);

    struct Outcome {
        bool done = false;
        bool ok = false;
        DWORD error = 0;
        DWORD count = 0;
    };
    // Starts one operation and waits for its report.
    bool Run(const std::function<BOOL()>& start, Outcome& outcome);
    void Report(bool ok, DWORD error, DWORD count);

    HINTERNET m_request = nullptr;
    std::shared_ptr<AsyncRequest> m_self;  // released when the handle closes
    std::mutex m_lock;
    Outcome m_outcome;
    UniqueKernelHandle m_reported;  // set at every report
    std::function<bool()> m_giveUp;
    DWORD m_stepLimitMs = INFINITE;
    bool m_givenUp = false;
    char m_buffer[kBufferSize];
};
