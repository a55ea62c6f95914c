#pragma once
// Asks a window every 20 ms, from a thread of its own, to answer WM_NULL and
// keeps how long each answer took, so the longest wait within any stretch
// of time can be read afterwards.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "shared/win/UniqueHandle.h"

class ResponsePinger {
public:
    explicit ResponsePinger(HWND window);
    // Call on the window's thread: it answers the last ping while it waits.
    ~ResponsePinger();
    ResponsePinger(const ResponsePinger&) = delete;
    ResponsePinger& operator=(const ResponsePinger&) = delete;

    // The longest answer to the pings sent within [from, to] (Now() times), in seconds.
    double LongestAnswer(double from, double to) const;

private:
    struct Ping {
        double sent;
        double seconds;
    };
    void Loop();

    HWND m_window;
    std::atomic<bool> m_stop{false};
    UniqueKernelHandle m_finished{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    mutable std::mutex m_mutex;
    std::vector<Ping> m_pings;
    std::thread m_thread;
};
