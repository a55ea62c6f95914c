#pragma once
// Drives windows of the test's own thread: pumps its messages until a
// condition holds, and clicks with the real mouse (SendInput) under Xvfb.
#include <windows.h>

#include <functional>

// Dispatches this thread's messages until `done` returns true or the
// deadline passes; returns the last answer of `done`.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Dispatches what is waiting now, including paints.
void PumpPendingMessages();

// Moves the mouse to a point of the window's client area and clicks the
// left button there. The window should be visible and on top.
bool ClickAt(HWND window, POINT client);
