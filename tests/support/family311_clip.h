// Valid pictures and clips of the older family, of random content.
#pragma once

#include <cstdint>
#include <vector>

#include "support/family311_writer.h"
#include "support/random.h"

namespace qumo::test::family {

// Every header choice is random. The levels are sparse, lead to all the escapes, and dequantise to no more than a
// residual of real samples could hold; the vectors cover their whole range.
Picture randomPicture(Random& random, int type, int macroblockCount);

// The chunks of a clip with an I picture and then, at most `gop` - 1 at a time, P pictures.
std::vector<Bytes> makeClip(int width, int height, int pictureCount, uint64_t seed = 1, int gop = 6);

}  // namespace qumo::test::family
