#pragma once
// A transfer runs on a thread of its own while its caller waits with a way
// out: the caller's stop event, or the give-up check when nothing moved for
// too long. A transfer the caller left keeps only what it owns (its handles,
// its buffer, its file), ends at WinINet's next time-out at the latest and
// discards its file; until then it keeps the library loaded.
#include <windows.h>
#include <atomic>
#include <functional>
#include <memory>
#include "shared/win/UniqueHandle.h"

// What a transfer and its caller share while it runs.
class TransferWatch {
public:
    TransferWatch();
    TransferWatch(const TransferWatch&) = delete;
    TransferWatch& operator=(const TransferWatch&) = delete;

    // The transfer: something moved (the answer's head, a piece of the body).
    void Beat() { ++m_beats; }
    // The transfer: whether its caller left it.
    bool Abandoned() const { return m_abandoned; }
    // The transfer, once its results are written.
    void Finish() { ::SetEvent(m_done.get()); }

    unsigned Beats() const { return m_beats; }
    HANDLE Done() const { return m_done.get(); }
    void Abandon() { m_abandoned = true; }

private:
    std::atomic<unsigned> m_beats{0};
    std::atomic<bool> m_abandoned{false};
    UniqueKernelHandle m_done;
};

enum class TransferEnd {
    Finished,  // the transfer ended on its own; its results are there
    Stopped,   // the stop event came first
    GaveUp,    // nothing moved for kGiveUpMs, or no thread could be started
};

// Runs work(watch) on a thread of its own and waits for it to finish, for
// stop (may be null) or for the give-up check. work must hold everything it
// uses through the shared pointer it captures: a transfer that was left
// goes on alone.
TransferEnd RunTransfer(const std::shared_ptr<TransferWatch>& watch, std::function<void()> work, HANDLE stop);
