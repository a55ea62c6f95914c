#pragma once
// A strip that shows one bitmap of the program's resources, unscaled, at
// its top-left corner.
#include <windows.h>

#include "platform/Window.h"
#include "shared/win/UniqueHandle.h"

class C_LogoBar : public Window {
public:
    // Set before the window is created; 0 shows nothing.
    void SetBitmapId(UINT id) { m_bitmapId = id; }
    HBITMAP Bitmap() const { return m_bitmap.get(); }
    SIZE BitmapSize() const { return m_bitmapSize; }

protected:
    void PreSubclassWindow() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();

    UINT m_bitmapId = 0;
    UniqueGdiObject<HBITMAP> m_bitmap;
    SIZE m_bitmapSize{};
};
