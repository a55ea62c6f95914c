#pragma once
// The pen's space as a bar: used space in blue, the selection after it in
// grey (red when it does not fit), and a line of text below.
#include <windows.h>

#include "platform/Window.h"

class C_DeviceSpaceBar : public Window {
public:
    // Amounts in gigabytes; the owner invalidates the window after a change.
    void SetTotal(double gigabytes) { m_total = gigabytes; }
    void SetUsed(double gigabytes) { m_used = gigabytes; }
    void SetSelected(double gigabytes) { m_selected = gigabytes; }
    double Total() const { return m_total; }
    double Used() const { return m_used; }
    double Selected() const { return m_selected; }

    // Draws the whole window for a client area of `client` size.
    void Draw(HDC dc, SIZE client) const;

    static constexpr COLORREF kUsedColour = RGB(51, 163, 220);
    static constexpr COLORREF kSelectionColour = RGB(211, 215, 212);
    static constexpr COLORREF kOverflowColour = RGB(255, 0, 0);

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();
    void DrawBar(HDC dc, SIZE client) const;
    void DrawText(HDC dc, SIZE client) const;

    double m_total = 0;
    double m_used = 0;
    double m_selected = 0;
};
