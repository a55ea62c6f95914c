#pragma once
// A server that cannot find a file may still answer with a page of text.
#include <windows.h>

// True when the bytes, read as text in the system's ANSI code page, hold
// "404 Not Found" or "DOCTYPE ".
bool HoldsErrorPage(const char* bytes, DWORD count);
