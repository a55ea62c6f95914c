/*
 * Opens a drive's volume for shared reading and writing; failure yields INVALID_HANDLE_VALUE, not
 * null.
 */
#include "TQM5520BVYRLIB/VolumeHandle.h"

HANDLE OpenVolume(int driveLetter)
{
    char path[] = "\\\\.\\C:";
    path[4] = static_cast<char>(driveLetter & 0xFF);
    return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}
