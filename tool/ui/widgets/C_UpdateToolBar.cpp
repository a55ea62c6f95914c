/*
 * Paints caption and status side by side with a font made while the window is being set up. The
 * setters only store their text, so a change shows at the next paint.
 */
#include "C_UpdateToolBar.h"

#include "WidgetFont.h"
#include "platform/GdiOwners.h"

namespace {
constexpr int kFontPoints = 12;
constexpr UINT kLineFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void DrawLine(HDC dc, const std::wstring& text, RECT& area, COLORREF colour)
{
    if (text.empty()) return;
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, kLineFormat);
}
}  // namespace

void C_UpdateToolBar::PreSubclassWindow()
{
    m_font = CreateWidgetFont(kFontPoints);
    // Only a text still empty is filled in, so one set before creation survives.
    if (m_status.empty()) m_status = L"无可用升级程序.";
    if (m_caption.empty()) m_caption = L"点读笔系统升级:";
}

void C_UpdateToolBar::Draw(HDC dc, RECT area) const
{
    // Selected before measuring, because the caption's extent depends on the font in the DC.
    SelectedObject font(dc, m_font.get());
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    SIZE caption{};
    ::GetTextExtentPoint32W(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &caption);
    DrawLine(dc, m_caption, area, kCaptionColour);
    // A caption 120 pixels wide moves the status 130 to the right; area is a copy, so the caller's
    // rectangle keeps its left edge.
    area.left += caption.cx + kGap;
    DrawLine(dc, m_status, area, kStatusColour);
    ::SetBkMode(dc, oldMode);
}

void C_UpdateToolBar::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(Handle(), &paint);
    RECT area{};
    ::GetClientRect(Handle(), &area);
    Draw(dc, area);
    ::EndPaint(Handle(), &paint);
}

bool C_UpdateToolBar::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result)
{
    if (message != WM_PAINT) return false;
    OnPaint();
    result = 0;
    return true;
}
