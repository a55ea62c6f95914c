#pragma once
// Stand-in for the framework's window class: a child window of our own
// class with virtual handlers. The class has the arrow cursor, no
// background brush and no icon, so a window paints all of itself.
#include <windows.h>

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Create(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, UINT id);
    HWND Handle() const { return m_hwnd; }

protected:
    // Called while the window is being created, before WM_CREATE.
    virtual void PreSubclassWindow() {}
    // Return true when handled, with the result set; the rest goes to the default processing.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
};

// The module whose code is running: resources and window classes of a
// static library belong to the program it is linked into.
HINSTANCE ThisModule();
