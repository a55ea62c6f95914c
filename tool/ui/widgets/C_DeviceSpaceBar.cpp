#include "C_DeviceSpaceBar.h"

#include <algorithm>
#include <cwchar>

#include "WidgetFont.h"
#include "platform/MemoryCanvas.h"

namespace {
constexpr int kTextPoints = 8;
constexpr int kFirstPixel = 2;

// A position on the bar for an amount, never beyond `limit` pixels.
int PixelEnd(double amount, double scale, int limit)
{
    double end = amount / scale;
    if (!(end > 0)) return 0;
    return end >= limit ? limit : static_cast<int>(end);
}

void FillColumns(HDC dc, int left, int right, int bottom, COLORREF colour)
{
    left = std::max(left, kFirstPixel);
    if (left >= right || kFirstPixel >= bottom) return;
    RECT columns{left, kFirstPixel, right, bottom};
    UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &columns, brush.get());
}
}  // namespace

void C_DeviceSpaceBar::Draw(HDC dc, SIZE client) const
{
    DrawBar(dc, client);
    DrawText(dc, client);
}

void C_DeviceSpaceBar::DrawBar(HDC dc, SIZE client) const
{
    RECT bar{0, 0, client.cx, client.cy / 2};
    ::DrawEdge(dc, &bar, EDGE_ETCHED, BF_RECT);
    ::InflateRect(&bar, -1, -1);
    ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    int innerWidth = bar.right - bar.left;
    int innerHeight = bar.bottom - bar.top;
    // No pen, or no room: an empty bar rather than a division by zero.
    if (innerWidth <= 0 || !(m_total > 0)) return;
    double scale = m_total / innerWidth;
    int usedEnd = PixelEnd(m_used, scale, innerWidth);
    // The selection is laid after the used space; it is red exactly when
    // used and selected together exceed the pen.
    int selectionEnd = PixelEnd(m_used + m_selected, scale, innerWidth);
    COLORREF selectionColour = m_used + m_selected > m_total ? kOverflowColour : kSelectionColour;

    FillColumns(dc, kFirstPixel, usedEnd, innerHeight, kUsedColour);
    FillColumns(dc, usedEnd, selectionEnd, innerHeight, selectionColour);
}

void C_DeviceSpaceBar::DrawText(HDC dc, SIZE client) const
{
    RECT lower{0, client.cy / 2, client.cx, client.cy};
    ::FillRect(dc, &lower, ::GetSysColorBrush(COLOR_BTNFACE));

    wchar_t text[160] = {};
    std::swprintf(text, 160, L"总计：%0.2fG，已使用：%0.2fG，选择：%0.2fG", m_total, m_used, m_selected);
    UniqueGdiObject<HFONT> font = CreateWidgetFont(kTextPoints);
    SelectedObject selectedFont(dc, font.get());
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text, -1, &lower, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
}

void C_DeviceSpaceBar::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(Handle(), &paint);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    SIZE size{client.right, client.bottom};
    // Drawn off screen and copied in one go, so the bar does not flicker.
    MemoryCanvas canvas(dc, size);
    if (canvas) {
        Draw(canvas.dc(), size);
        canvas.CopyTo(dc);
    }
    ::EndPaint(Handle(), &paint);
}

bool C_DeviceSpaceBar::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result)
{
    if (message != WM_PAINT) return false;
    OnPaint();
    result = 0;
    return true;
}
