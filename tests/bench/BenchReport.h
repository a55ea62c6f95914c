#pragma once
// What every benchmark program shares: a monotonic clock and the result
// lines that scripts/bench.sh reads ("RESULT <name> <value>").
#include <cstdint>

// Seconds since an arbitrary start, from the performance counter.
double Now();

void Report(const char* name, double value);

// Peaks of this process so far, in bytes.
struct PeakMemory {
    uint64_t workingSet = 0;
    uint64_t pagefile = 0;
};
PeakMemory ReadPeakMemory();
