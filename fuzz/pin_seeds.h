// Inputs of the pin fuzzer: the sequences that once went wrong, and one of every step.
#pragma once

#include <cstdint>
#include <vector>

namespace qumo::fuzz::pins {

// `chunks` are those of a 48 x 32 MPEG-4 stream.
std::vector<std::vector<uint8_t>> pinSeeds(const std::vector<std::vector<uint8_t>>& chunks);

}  // namespace qumo::fuzz::pins
