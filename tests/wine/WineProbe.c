/* Tells the test command whether this Wine runs the build's programs here:
   the 32-bit build's copy needs a kernel that lets Wine run 32-bit code. */
#include <windows.h>
#include <stdio.h>

int main(void)
{
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    printf("%d-bit program runs%s\n", (int)(sizeof(void*) * 8), wow64 ? " under WoW64" : "");
    return 0;
}
