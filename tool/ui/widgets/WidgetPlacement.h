#pragma once
// The three painted widgets sit where a placeholder control of the main
// dialog lies: visible children of the dialog, tool-window style, id 0.
#include <windows.h>

#include "platform/Window.h"

// The placeholder's rectangle in the dialog's client coordinates.
RECT PlaceholderRect(HWND dialog, int placeholderId);
bool CreateOverPlaceholder(Window& widget, HWND dialog, int placeholderId);
