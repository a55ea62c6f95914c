#pragma once
// The pen's side of a download run on a thread of its own: a fetched book is
// written while the next one is fetched, so a run takes about the longer of
// the network's and the pen's time rather than their sum. One write at a
// time; a new one is handed over only once the one before has ended. Events
// raised through the lane while a write is in hand wait for its end, so the
// window reads every book's words in the order of the books.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PenWriteLane {
public:
    using Raise = std::function<void(int code, const std::wstring& text, const std::wstring& detail)>;

    explicit PenWriteLane(Raise raise);
    // Waits for the write in hand, then ends the thread.
    ~PenWriteLane();
    PenWriteLane(const PenWriteLane&) = delete;
    PenWriteLane& operator=(const PenWriteLane&) = delete;

    // Waits until the write in hand has ended, then starts `write` on the lane.
    void Hand(std::function<void()> write);
    // Waits until the write in hand (if any) has ended and its held events are raised.
    void Wait();
    // At once while no write is in hand; otherwise right after that write.
    void RaiseInOrder(int code, const std::wstring& text, const std::wstring& detail);

private:
    struct HeldEvent {
        int code;
        std::wstring text;
        std::wstring detail;
    };
    void Loop();

    Raise m_raise;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_write;  // handed over, not begun yet
    bool m_busy = false;            // a write handed over or running
    bool m_ending = false;
    std::vector<HeldEvent> m_held;
    std::thread m_thread;  // last: starts once everything it uses is made
};
