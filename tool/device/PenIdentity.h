#pragma once
// The pen's identity: the vendor query to its controller and the identity
// sector that names its model.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kChipReplySize = 8;
inline constexpr std::size_t kSectorSize = 512;
inline constexpr unsigned int kIdentitySector = 2096128;

std::array<unsigned char, 16> ChipModelQuery();

// True when the reply carries the controller's signature; model is then the
// little-endian word after it.
bool ReadChipReply(const unsigned char (&reply)[kChipReplySize], uint16_t& model);

// "VT-" and the model characters of the last entry whose type names a
// model; empty when no entry does.
std::wstring ModelNameFromIdentitySector(const unsigned char (&sector)[kSectorSize]);
