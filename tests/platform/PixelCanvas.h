/*
 * Gives tests a drawing surface that GDI paints on and that they can read back pixel by pixel. The
 * constructor selects a DIB section into a memory device context and keeps the pointer to its
 * pixels, which Fill writes and Pixel and Contains read. GDI may batch its drawing, so that memory
 * is touched only after GdiFlush.
 */
#pragma once
// A 32-bit top-down bitmap in a memory device context whose pixels a test
// reads directly.
#include <windows.h>

#include <cstdint>

class PixelCanvas {
public:
    explicit PixelCanvas(SIZE size) : m_size(size)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.cx;
        // A negative height puts row 0 at the top, so y counts downwards as it does in a window.
        info.bmiHeader.biHeight = -size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = ::CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<std::uint32_t*>(bits);
        m_old = ::SelectObject(m_dc, m_bitmap);
        Fill(RGB(1, 2, 3));
    }
    ~PixelCanvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    // Copying is ruled out because both copies would free the same GDI handles.
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return m_dc; }
    SIZE size() const { return m_size; }

    void Fill(COLORREF colour)
    {
        ::GdiFlush();
        // COLORREF keeps red in its lowest byte, the bitmap keeps blue there. RGB(40, 60, 30) is
        // 0x1E3C28 and is stored as 0x283C1E; Pixel swaps it back.
        for (LONG i = 0; i < m_size.cx * m_size.cy; ++i)
            m_bits[i] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    }

    COLORREF Pixel(int x, int y) const
    {
        ::GdiFlush();
        // Rows of 32-bit pixels have no padding, so a row is exactly cx values long. The
        // coordinates must lie inside the bitmap.
        std::uint32_t value = m_bits[y * m_size.cx + x];
        return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }

    // Whether any pixel of the rectangle has the colour.
    bool Contains(const RECT& area, COLORREF colour) const
    {
        // Right and bottom are exclusive, as in any RECT, so an empty rectangle contains nothing.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Pixel(x, y) == colour) return true;
        return false;
    }

private:
    SIZE m_size;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    // Points into m_bitmap's memory and is valid as long as that bitmap exists; it is not freed
    // separately.
    std::uint32_t* m_bits = nullptr;
};
