#pragma once
// The rhythm of a running transfer's progress messages, by time rather than
// by chunk. (The pen's presence test keeps its own: PenPresenceCheck.)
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
