// Runs a script against a codec's entry, as a careful host with an untrusted file would.
#pragma once

#include <cstdint>

#include "script.h"

namespace qumo::fuzz {

// What a successful OPTION_OUTPUT_FORMAT changes of the output picture.
enum class FormatChange { Nothing, Format, FormatAndSize };

struct Codec {
    uint32_t id;
    uint32_t otherId;
    FormatChange formatChange;
    bool takesStride;
};

// Every chunk and every output picture lies in a block of exactly its declared size.
void runScript(const Codec& codec, Input script);

}  // namespace qumo::fuzz
