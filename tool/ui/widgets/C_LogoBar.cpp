/*
 * Loads the bitmap once, while the window is being set up, and copies it to the window at each
 * WM_PAINT.
 */
#include "C_LogoBar.h"

#include "platform/GdiOwners.h"

void C_LogoBar::PreSubclassWindow()
{
    if (m_bitmapId == 0) return;
    m_bitmap.reset(static_cast<HBITMAP>(
        ::LoadImageW(ThisModule(), MAKEINTRESOURCEW(m_bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info{};
    // If loading fails, the size stays 0 by 0.
    if (m_bitmap && ::GetObjectW(m_bitmap.get(), sizeof(info), &info) != 0)
        m_bitmapSize = {info.bmWidth, info.bmHeight};
}

void C_LogoBar::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(Handle(), &paint);
    // BeginPaint and EndPaint run even without a bitmap: they validate the window, and WM_PAINT
    // would keep coming without them.
    if (m_bitmap) {
        UniqueMemoryDc source(::CreateCompatibleDC(dc));
        // Declared after the memory DC, so destroyed before it, while that DC still exists.
        SelectedObject bitmap(source.get(), m_bitmap.get());
        ::BitBlt(dc, 0, 0, m_bitmapSize.cx, m_bitmapSize.cy, source.get(), 0, 0, SRCCOPY);
    }
    ::EndPaint(Handle(), &paint);
}

bool C_LogoBar::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result)
{
    if (message != WM_PAINT) return false;
    OnPaint();
    result = 0;
    return true;
}
