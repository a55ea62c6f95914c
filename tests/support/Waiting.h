#pragma once
// Waits on a condition of another process with a deadline, polling: the
// program under test gives no event to wait on from outside.
#include <windows.h>

constexpr DWORD kPollMs = 50;

template <typename Condition>
bool WaitUntil(DWORD timeoutMs, Condition condition)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(kPollMs);
    }
}

// Reads until the value read equals `expected` or the time is up, and
// returns the last value read: a check of it then shows what arrived.
template <typename Read, typename Value>
auto WaitForValue(DWORD timeoutMs, const Value& expected, Read read) -> decltype(read())
{
    decltype(read()) last = read();
    WaitUntil(timeoutMs, [&] {
        last = read();
        return last == expected;
    });
    return last;
}
