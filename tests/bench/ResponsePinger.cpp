/*
 * Measures how promptly a window's thread answers: a worker sends WM_NULL, waits, and stores send
 * time and duration under the mutex that LongestAnswer also takes.
 */
#include "ResponsePinger.h"

#include <algorithm>

#include "BenchReport.h"

namespace {
constexpr double kPeriodSeconds = 0.020;
constexpr UINT kAnswerTimeoutMs = 120000;
}  // namespace

ResponsePinger::ResponsePinger(HWND window) : m_window(window), m_thread([this] { Loop(); }) {}

ResponsePinger::~ResponsePinger()
{
    m_stop = true;
    HANDLE finished = m_finished.get();
    // The worker may be blocked sending to this very thread, so joining at once could stall until
    // the send times out; peeking answers the sent message and leaves posted ones queued.
    while (::MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_thread.join();
}

double ResponsePinger::LongestAnswer(double from, double to) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double longest = 0;
    for (const Ping& ping : m_pings)
        if (ping.sent >= from && ping.sent <= to) longest = std::max(longest, ping.seconds);
    return longest;
}

void ResponsePinger::Loop()
{
    while (!m_stop) {
        const double sent = Now();
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result);
        const double answered = Now();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pings.push_back({sent, answered - sent});
        }
        // Periods run from send to send: an answer after 5 ms leaves about 15 ms of sleep, one
        // after 30 ms none.
        const double rest = sent + kPeriodSeconds - Now();
        if (rest > 0) ::Sleep(static_cast<DWORD>(rest * 1000));
    }
    ::SetEvent(m_finished.get());
}
