/*
 * Program entry: the global application object runs and its result becomes the exit code.
 */
#include "CVYR3DownloadToolApp.h"

static CVYR3DownloadToolApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return theApp.Run(instance);
}
