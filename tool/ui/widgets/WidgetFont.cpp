/*
 * Builds a new font at each call and hands its ownership to the caller.
 */
#include "WidgetFont.h"

UniqueGdiObject<HFONT> CreateWidgetFont(int points)
{
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    LOGFONTW font{};
    // Negative means character height without internal leading: 12 points at 96 dpi give -16.
    font.lfHeight = -::MulDiv(points, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    return UniqueGdiObject<HFONT>(::CreateFontIndirectW(&font));
}
