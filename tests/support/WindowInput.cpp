#include "WindowInput.h"

void PumpPendingMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        PumpPendingMessages();
        if (done()) return true;
        DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= timeoutMs) return done();
        // Wakes for the next message, or checks again shortly for state
        // that changes without one.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool ClickAt(HWND window, POINT client)
{
    POINT screen = client;
    if (!::ClientToScreen(window, &screen)) return false;
    ::SetForegroundWindow(::GetAncestor(window, GA_ROOT));
    // The X server learns of a new or moved window a moment later; a click
    // sent before then lands on whatever was there.
    if (!PumpMessagesUntil([&] { return ::WindowFromPoint(screen) == window; })) return false;
    ::SetCursorPos(screen.x, screen.y);

    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
}
