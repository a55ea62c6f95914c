#pragma once
// Messages a download run sends to the progress dialog.
#include <windows.h>

constexpr UINT WM_PROGRESS_POS = 2124;    // wParam: position 0..100
constexpr UINT WM_PROGRESS_TEXT = 2125;   // wParam: const wchar_t*, copied
constexpr UINT WM_PROGRESS_RESET = 2126;  // position back to 0
