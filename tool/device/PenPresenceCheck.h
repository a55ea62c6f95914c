#pragma once
// The pen's presence test during a book write, by time rather than by
// chunk: asked at most once per interval while data flows (each test costs
// a platform call that is slow on some systems), and at once where the
// answer must be sure, before a book takes its final name.
#include <windows.h>

#include <functional>

class PenPresenceCheck {
public:
    static constexpr ULONGLONG kIntervalMs = 100;

    // `now` gives milliseconds; tests hand in a clock of their own.
    explicit PenPresenceCheck(std::function<bool()> penPresent,
                              std::function<ULONGLONG()> now = [] { return ::GetTickCount64(); });

    // False once the pen is seen gone; asks only when the last question is
    // an interval old (the first call always asks).
    bool StillThere();
    // Asks now.
    bool ThereNow();

private:
    std::function<bool()> m_penPresent;
    std::function<ULONGLONG()> m_now;
    bool m_asked = false;
    ULONGLONG m_lastAsked = 0;
};
