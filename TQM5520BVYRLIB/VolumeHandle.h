#pragma once
// Opens the volume "\\.\X:" of a drive letter for pass-through commands.
#include <windows.h>

HANDLE OpenVolume(int driveLetter);
