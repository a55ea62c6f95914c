#pragma once
// A bitmap of a given size selected into a memory device context compatible
// with another one: the back buffer of a double-buffered paint.
#include <windows.h>

#include <optional>

#include "platform/GdiOwners.h"

class MemoryCanvas {
public:
    MemoryCanvas(HDC compatibleWith, SIZE size);

    explicit operator bool() const { return m_selection.has_value(); }
    HDC dc() const { return m_dc.get(); }
    // Copies the whole canvas to the top-left corner of the target.
    void CopyTo(HDC target) const;

private:
    SIZE m_size;
    // Declared in this order so the bitmap is put back before both are freed.
    UniqueMemoryDc m_dc;
    UniqueGdiObject<HBITMAP> m_bitmap;
    std::optional<SelectedObject> m_selection;
};
