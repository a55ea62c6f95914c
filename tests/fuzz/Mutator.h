#pragma once
// A deterministic mutation source: each input is one of the seed inputs
// (or an earlier mutation) with a few byte flips, inserts, deletes,
// repeats and splices applied, driven by one seeded generator.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Mutator {
public:
    Mutator(uint64_t seed, std::vector<std::string> seeds, size_t maxSize);

    std::string Next();

private:
    size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(m_random() % bound); }
    char SomeByte();
    void MutateOnce(std::string& input);

    std::mt19937_64 m_random;
    std::vector<std::string> m_seeds;
    std::vector<std::string> m_recent;
    size_t m_maxSize;
};

// How many inputs each parser gets: VYR3_FUZZ_ITERATIONS when set, else `quick`.
size_t FuzzIterations(size_t quick);
// The generator's seed: VYR3_FUZZ_SEED when set, else a fixed one.
uint64_t FuzzSeed();
// The input as C-escaped text, cut after `limit` bytes, for a failure message.
std::string Escaped(const std::string& input, size_t limit = 400);
