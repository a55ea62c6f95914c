#pragma once
// Finds the message boxes and windows that the code under test shows (the
// real ones, under Xvfb), reads them and answers them.
#include <windows.h>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};

std::wstring WindowText(HWND window);

// A visible top-level window of the process whose caption is `caption`
// (any caption when null), waited for until the deadline.
HWND WaitForWindow(DWORD processId, const wchar_t* caption, DWORD timeoutMs,
                   const wchar_t* className = nullptr);

// A message box of the process: a dialog window carrying the message text.
std::optional<MessageBoxInfo> WaitForMessageBox(DWORD processId, DWORD timeoutMs);

// Clicks a button of a dialog by its id (works across processes).
bool PressButton(HWND dialog, int buttonId);

// Waits until the window is gone.
bool WaitForWindowGone(HWND window, DWORD timeoutMs);

// Answers every message box of a process with one button, on a thread of
// its own, and records what they said. Used around calls that block in a
// message box of their own thread.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int buttonId = IDOK, DWORD processId = ::GetCurrentProcessId());
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    // Boxes seen so far, in order.
    std::vector<MessageBoxInfo> Seen();
    // Waits until at least `count` boxes were answered.
    bool WaitForCount(size_t count, DWORD timeoutMs);

private:
    void Watch();

    int m_buttonId;
    DWORD m_processId;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<MessageBoxInfo> m_seen;
    std::thread m_thread;
};
