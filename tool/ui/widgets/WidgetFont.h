#pragma once
// The widgets' font: "MS Shell Dlg 2", normal weight, at a size in points
// for the screen's vertical resolution.
#include <windows.h>

#include "shared/win/UniqueHandle.h"

UniqueGdiObject<HFONT> CreateWidgetFont(int points);
