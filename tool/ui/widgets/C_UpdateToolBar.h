#pragma once
// A one-line banner: a caption in black, then a status text in blue.
#include <windows.h>

#include <string>

#include "platform/Window.h"
#include "shared/win/UniqueHandle.h"

class C_UpdateToolBar : public Window {
public:
    // Empty texts get their defaults while the window is created.
    void SetCaption(const std::wstring& text) { m_caption = text; }
    void SetStatus(const std::wstring& text) { m_status = text; }
    const std::wstring& Caption() const { return m_caption; }
    const std::wstring& Status() const { return m_status; }

    // Draws both texts into the area; the window paints with it.
    void Draw(HDC dc, RECT area) const;

    static constexpr COLORREF kCaptionColour = RGB(0, 0, 0);
    static constexpr COLORREF kStatusColour = RGB(0, 0, 255);
    static constexpr int kGap = 10;

protected:
    void PreSubclassWindow() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();

    std::wstring m_caption;
    std::wstring m_status;
    UniqueGdiObject<HFONT> m_font;
};
