/*
 * Blocks the caller until the user presses OK.
 */
#include "ErrorBox.h"

#include <windows.h>

void ShowErrorBox(const std::wstring& text)
{
    ::MessageBoxW(nullptr, text.c_str(), L"Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
