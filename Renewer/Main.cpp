/*
 * Passes control to the application object and returns what Run reports.
 */
#include "Renewer/CRenewerApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    CRenewerApp app;
    return app.Run(instance);
}
