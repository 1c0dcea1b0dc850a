// Runs the output stage on drawn pictures, as a frame driver would on decoded ones.
#pragma once

#include <vector>

#include "mpeg4/core/decoder_instance.h"
#include "support/random.h"

namespace qumo::mpeg4 {

using Bytes = std::vector<uint8_t>;

enum class Road { Picture, Macroblock };

class OutputRig {
public:
    static constexpr uint8_t kUntouched = 0xA5;

    // A stream of `width` by `height`, and a buffer of exactly `format`'s size.
    OutputRig(int width, int height, const OutputFormatRecord& format, Road road = Road::Picture);

    DecoderState& state() { return instance->state; }
    void set(DecoderOption option, int32_t value);

    // Draws the next reference into slotC: blocks under noise, with random quantisers, types and vectors. A P-VOP has
    // macroblocks that are not coded.
    void draw(VopType type);

    // Outputs the drawn picture, of whose macroblocks only the first `decodedCount` are announced.
    void output(int decodedCount = INT32_MAX, bool wanted = true);

    // What `buffer` must hold to show `planes`, from one plain conversion whose rows are then laid out by hand.
    Bytes expectedBuffer(const Planes& planes) const;

    Owned<DecoderInstance> instance = makeOwned<DecoderInstance>();
    Bytes buffer;
    int stride = 0;

private:
    OutputFormatRecord format_;
    Road road_;
    test::Random random_;
};

}  // namespace qumo::mpeg4
