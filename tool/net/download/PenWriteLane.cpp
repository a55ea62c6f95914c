#include "tool/net/download/PenWriteLane.h"

#include <utility>

PenWriteLane::PenWriteLane(Raise raise) : m_raise(std::move(raise)), m_thread([this] { Loop(); }) {}

PenWriteLane::~PenWriteLane() {
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [this] { return !m_busy; });
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PenWriteLane::Hand(std::function<void()> write) {
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [this] { return !m_busy; });
        m_write = std::move(write);
        m_busy = true;
    }
    m_changed.notify_all();
}

void PenWriteLane::Wait() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return !m_busy; });
}

void PenWriteLane::RaiseInOrder(int code, const std::wstring& text, const std::wstring& detail) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_busy)
        m_held.push_back({code, text, detail});
    else
        m_raise(code, text, detail);
}

void PenWriteLane::Loop() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_changed.wait(hold, [this] { return m_ending || m_write; });
        if (!m_write) return;
        std::function<void()> write = std::move(m_write);
        m_write = nullptr;
        hold.unlock();
        write();
        hold.lock();
        for (const HeldEvent& event : m_held) m_raise(event.code, event.text, event.detail);
        m_held.clear();
        m_busy = false;
        m_changed.notify_all();
    }
}
