#pragma once
// A real hidden top-level window of the test's thread that hands its
// messages to its owner: it stands in for the main window that the works
// post their statuses and events to.
#include <windows.h>

#include <functional>

class HiddenWindow {
public:
    // Returns true when it handled the message, with the result set.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    explicit HiddenWindow(Handler handler);
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_window = nullptr;
};
