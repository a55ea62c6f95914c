/*
 * Creates a widget as a child of the dialog, at the rectangle its placeholder occupies.
 */
#include "WidgetPlacement.h"

RECT PlaceholderRect(HWND dialog, int placeholderId)
{
    RECT rect{};
    HWND placeholder = ::GetDlgItem(dialog, placeholderId);
    // A missing placeholder gives an all-zero rectangle.
    if (placeholder == nullptr) return rect;
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool CreateOverPlaceholder(Window& widget, HWND dialog, int placeholderId)
{
    // Checked first, or a missing placeholder would yield a widget of zero size.
    if (::GetDlgItem(dialog, placeholderId) == nullptr) return false;
    return widget.Create(WS_EX_TOOLWINDOW, WS_CHILD | WS_VISIBLE, PlaceholderRect(dialog, placeholderId), dialog, 0);
}
