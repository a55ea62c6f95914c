/*
 * Draws inputs one after another from a single mutator, times the caller's check on each, and
 * reports the first bad one with its seed, index and escaped bytes. A mutator builds on inputs it
 * made earlier, so reproducing input 7 means running the loop from input 0 with the same seed,
 * seeds and size limit.
 */
#include "FuzzLoop.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr ULONGLONG kSlowInputMs = 5000;

}  // namespace

void FuzzParser(const char* parser, const std::vector<std::string>& seeds, size_t maxSize, size_t iterations,
                const std::function<std::string(const std::string&)>& check) {
    const uint64_t seed = FuzzSeed();
    Mutator mutator(seed, seeds, maxSize);
    ULONGLONG slowest = 0;
    for (size_t i = 0; i < iterations; ++i) {
        const std::string input = mutator.Next();
        const ULONGLONG start = ::GetTickCount64();
        const std::string problem = check(input);
        const ULONGLONG took = ::GetTickCount64() - start;
        slowest = std::max(slowest, took);
        // Exactly 5000 ms still passes. When an input is both wrong and slow, the message gives
        // the wrong result, not the time.
        if (problem.empty() && took <= kSlowInputMs) continue;
        ADD_FAILURE() << parser << ", seed " << seed << ", input " << i << ": "
                      << (problem.empty() ? "took " + std::to_string(took) + " ms" : problem) << "\n  input: \""
                      << Escaped(input) << "\"";
        return;
    }
    std::printf("%s: %zu inputs, seed %llu, slowest %llu ms\n", parser, iterations,
                static_cast<unsigned long long>(seed), slowest);
}
