/*
 * Pairs a memory DC with a bitmap for off-screen drawing; a size of zero or less, or a failed
 * creation, leaves CopyTo doing nothing.
 */
#include "MemoryCanvas.h"

MemoryCanvas::MemoryCanvas(HDC compatibleWith, SIZE size) : m_size(size)
{
    if (size.cx <= 0 || size.cy <= 0) return;
    m_dc.reset(::CreateCompatibleDC(compatibleWith));
    m_bitmap.reset(::CreateCompatibleBitmap(compatibleWith, size.cx, size.cy));
    if (m_dc && m_bitmap) m_selection.emplace(m_dc.get(), m_bitmap.get());
}

void MemoryCanvas::CopyTo(HDC target) const
{
    if (!m_selection) return;
    ::BitBlt(target, 0, 0, m_size.cx, m_size.cy, m_dc.get(), 0, 0, SRCCOPY);
}
