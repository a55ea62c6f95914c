/*
 * Gives the benchmarks a clock in seconds, a fixed line format for results and the process's peak
 * memory use.
 */
#include "BenchReport.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>

double Now()
{
    // The counter's frequency is fixed while the system runs, so it is read once, on the first
    // call.
    static const double frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

void Report(const char* name, double value)
{
    std::printf("RESULT %s %.6f\n", name, value);
    // Flushed at once so that a result already reported survives a later crash.
    std::fflush(stdout);
}

PeakMemory ReadPeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    PeakMemory peak;
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) {
        peak.workingSet = counters.PeakWorkingSetSize;
        peak.pagefile = counters.PeakPagefileUsage;
    }
    return peak;
}
