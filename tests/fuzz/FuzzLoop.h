#pragma once
// Feeds mutated inputs to one parser and checks each result.
#include <cstddef>
#include <functional>
#include <vector>
#include <string>

#include "Mutator.h"

// Runs `check` on `iterations` inputs of a mutator seeded with FuzzSeed().
// `check` returns what is wrong with the parser's result, or an empty text.
// The loop fails the test and stops at the first wrong result and at an
// input that takes longer than five seconds (a hang, not a slow machine).
void FuzzParser(const char* parser, const std::vector<std::string>& seeds, size_t maxSize, size_t iterations,
                const std::function<std::string(const std::string&)>& check);
