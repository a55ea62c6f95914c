#pragma once
// The rhythm of a running transfer, by time rather than by chunk: how often
// it tells the window its progress and how often it asks whether the pen is
// still there.
#include <windows.h>

// Progress messages only when the shown value ("%0.2f%%") changes, and at
// most about twenty times a second; the caller posts the last value itself.
class ProgressPacer {
public:
    static constexpr ULONGLONG kIntervalMs = 50;

    // True when `progress` is to be posted at `nowMs`; it then counts as posted.
    bool Take(float progress, ULONGLONG nowMs);
    // Records a post made regardless of the rhythm.
    void Posted(float progress, ULONGLONG nowMs);
    // A new record: its first value is posted at once.
    void Reset() { m_posted = false; }
    // A new body: its first change is posted at once, so that a server that
    // pauses right after it leaves the window showing where the transfer is.
    void StartBody() { m_hurry = true; }

private:
    bool m_posted = false;
    bool m_hurry = false;
    long long m_shown = 0;  // the last posted value in hundredths of a percent
    ULONGLONG m_postedAtMs = 0;
};

// The pen's presence test costs a call into the device: during a transfer it
// runs at most every kIntervalMs.
class PresenceClock {
public:
    static constexpr ULONGLONG kIntervalMs = 100;

    // True when a presence test is due at `nowMs`; it then counts as made.
    bool Due(ULONGLONG nowMs);
    void Made(ULONGLONG nowMs) { m_madeAtMs = nowMs; m_made = true; }

private:
    bool m_made = false;
    ULONGLONG m_madeAtMs = 0;
};
