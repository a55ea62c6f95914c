/*
 * Scales a 96-dpi width by the screen's horizontal dpi, rounded to nearest: at 144, 75 becomes
 * 113.
 */
#include "tool/ui/ScreenPixels.h"

#include <windows.h>

int ScreenPixels(int pixelsAt96Dpi)
{
    HDC screen = ::GetDC(nullptr);
    // Without a screen DC the width stays unscaled.
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    return ::MulDiv(pixelsAt96Dpi, dpi, 96);
}
