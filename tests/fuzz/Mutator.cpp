/*
 * Makes fuzz inputs by applying a few random edits to a seed or to a recently made input, and
 * holds the helpers that read run settings from the environment and print an input legibly. The
 * random state and the pool of recent inputs carry over from call to call, so an input depends on
 * the mutator's seed and on the calls before it.
 */
#include "Mutator.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Bytes that mean something to one of the parsers.
const char kInteresting[] = {';', ' ', '\t', '\r', '\n', '=', '[', ']', '"', '\0', '\xEF', '\xBB', '\xBF',
                             '/', '\\', ':', '?', '#', '@', '%', '<', '>', '&', '.', '\xFF', '\xC0', '\x80'};

// Falls back when the variable is unset, empty, too long for the buffer or followed by other
// characters: "500" gives 500, "500x" the fallback. For a value that does not fit, the API returns
// the size it needs, hence the test for 32 or more.
uint64_t EnvironmentNumber(const wchar_t* name, uint64_t fallback) {
    wchar_t text[32] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, text, 32);
    if (length == 0 || length >= 32) return fallback;
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text, &end, 10);
    return end != text && *end == L'\0' ? value : fallback;
}

}  // namespace

// The seed list must not be empty, because Next() and the splice in MutateOnce() index into it
// without checking.
Mutator::Mutator(uint64_t seed, std::vector<std::string> seeds, size_t maxSize)
    : m_random(seed), m_seeds(std::move(seeds)), m_maxSize(maxSize) {}

char Mutator::SomeByte() {
    // sizeof equals the number of entries only because the table holds single chars.
    return Below(2) == 0 ? kInteresting[Below(sizeof kInteresting)] : static_cast<char>(Below(256));
}

void Mutator::MutateOnce(std::string& input) {
    // May equal the size, which makes an insertion append and an erase do nothing. Both are valid
    // at that position.
    const size_t at = Below(input.size() + 1);
    switch (Below(8)) {
    case 0:
        // Flips a single bit: 'A' (0x41) with bit 5 flipped becomes 'a' (0x61).
        if (!input.empty()) input[Below(input.size())] ^= static_cast<char>(1 << Below(8));
        break;
    case 1:
        if (!input.empty()) input[Below(input.size())] = SomeByte();
        break;
    case 2: {
        std::string run(1 + Below(16), '\0');
        for (char& c : run) c = SomeByte();
        input.insert(at, run);
        break;
    }
    case 3:
        input.erase(at, 1 + Below(32));
        break;
    case 4:  // a copy of one part elsewhere
        if (!input.empty()) {
            const size_t from = Below(input.size());
            input.insert(at, input.substr(from, 1 + Below(64)));
        }
        break;
    case 5: {  // a piece repeated into a long run (long lines, deep nesting)
        if (input.empty()) break;
        const std::string piece = input.substr(Below(input.size()), 1 + Below(8));
        // Keeps the run near 4096 bytes whatever the piece's length: 8 bytes repeat at most 513
        // times, which makes 4104 bytes.
        const size_t times = 1 + Below(1 + 4096 / piece.size());
        std::string run;
        for (size_t i = 0; i < times; ++i) run += piece;
        input.insert(at, run);
        break;
    }
    case 6: {  // a part of another seed
        const std::string& other = m_seeds[Below(m_seeds.size())];
        if (!other.empty()) input.insert(at, other.substr(Below(other.size()), 1 + Below(128)));
        break;
    }
    default:
        // With no count given, erase() removes everything from the chosen position to the end, so
        // the input is cut short there.
        if (!input.empty()) input.erase(Below(input.size()));
        break;
    }
}

std::string Mutator::Next() {
    const bool fromRecent = !m_recent.empty() && Below(4) == 0;
    std::string input = fromRecent ? m_recent[Below(m_recent.size())] : m_seeds[Below(m_seeds.size())];
    for (size_t steps = 1 + Below(6); steps > 0; --steps) MutateOnce(input);
    // Cut only after the last edit, so the input may grow past the limit in between. What enters
    // the pool is already within it.
    if (input.size() > m_maxSize) input.resize(m_maxSize);
    // The first 64 results fill the pool; after that each new one replaces a random entry, so its
    // size stays bounded however long the run.
    if (m_recent.size() < 64)
        m_recent.push_back(input);
    else
        m_recent[Below(m_recent.size())] = input;
    return input;
}

size_t FuzzIterations(size_t quick) {
    return static_cast<size_t>(EnvironmentNumber(L"VYR3_FUZZ_ITERATIONS", quick));
}

uint64_t FuzzSeed() { return EnvironmentNumber(L"VYR3_FUZZ_SEED", 20261215); }

// The limit counts input bytes, not printed characters. Backslashes are doubled so that a literal
// \x0A in the input cannot be mistaken for an escaped line feed.
std::string Escaped(const std::string& input, size_t limit) {
    std::string text;
    for (size_t i = 0; i < input.size() && i < limit; ++i) {
        // Without the unsigned conversion, a byte such as 0xFF could be negative and print as more
        // than two hex digits.
        const unsigned char c = static_cast<unsigned char>(input[i]);
        if (c == '\\') {
            text += "\\\\";
        } else if (c >= 32 && c < 127) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    if (input.size() > limit) text += "... (" + std::to_string(input.size()) + " bytes)";
    return text;
}
