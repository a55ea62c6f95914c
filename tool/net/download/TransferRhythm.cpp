/*
 * Decides whether a progress value is worth a message, measured against the value and time of the
 * last post.
 */
#include "tool/net/download/TransferRhythm.h"

#include <cmath>

namespace {
long long Hundredths(float progress) { return std::llround(static_cast<double>(progress) * 100.0); }
}  // namespace

bool ProgressPacer::Take(float progress, ULONGLONG nowMs) {
    // Hurry lifts only the time limit; a value that would show the same, such as 12.341 after
    // 12.342, is still held back.
    if (m_posted && (Hundredths(progress) == m_shown || (!m_hurry && nowMs - m_postedAtMs < kIntervalMs)))
        return false;
    Posted(progress, nowMs);
    return true;
}

void ProgressPacer::Posted(float progress, ULONGLONG nowMs) {
    m_posted = true;
    m_hurry = false;
    m_shown = Hundredths(progress);
    m_postedAtMs = nowMs;
}
