#include <windows.h>
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv)
{
    // A failing test must never leave a system error box behind.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
