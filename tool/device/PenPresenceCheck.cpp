/*
 * Limits how often the presence question is asked by remembering when it was last put.
 */
#include "tool/device/PenPresenceCheck.h"

#include <utility>

PenPresenceCheck::PenPresenceCheck(std::function<bool()> penPresent, std::function<ULONGLONG()> now)
    : m_penPresent(std::move(penPresent)), m_now(std::move(now))
{
}

bool PenPresenceCheck::StillThere()
{
    if (m_asked && m_now() - m_lastAsked < kIntervalMs) return true;
    return ThereNow();
}

bool PenPresenceCheck::ThereNow()
{
    m_asked = true;
    // Stamped before asking, so a slow answer counts towards the interval.
    m_lastAsked = m_now();
    return m_penPresent();
}
