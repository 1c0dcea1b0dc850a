// A short clip for every entry, with what a player would ask of its decoder.
#pragma once

#include <string>
#include <vector>

#include "support/clip.h"
#include "support/test_decoder.h"

namespace qumo::test {

struct Sample {
    std::string name;
    Clip clip;
    bool hasOptions = false;  // postprocessing, and OP_FLUSH
};

// Those of the real streams only where ../shared/streams lies beside the repository.
std::vector<Sample> samples();

// A decoder of the sample's clip, with a picture of the clip's size.
DecoderInitRecord initRecordOf(const Sample& sample, uint32_t output = OUTPUT_I420, int bitCount = 12);

}  // namespace qumo::test
