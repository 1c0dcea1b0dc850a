// Valid pictures and clips of the older family, of random content.
#pragma once

#include <cstdint>

#include "support/clip.h"
#include "support/family311_writer.h"
#include "support/random.h"

namespace qumo::test::family {

// Every header choice is random. The levels are sparse, lead to all the escapes, and dequantise to no more than a
// residual of real samples could hold; the vectors cover their whole range.
Picture randomPicture(Random& random, int type, int macroblockCount);

// Every `gop`th picture is an I picture, the others are P pictures.
Clip makeClip(int width, int height, int pictureCount, uint64_t seed = 1, int gop = 6);

}  // namespace qumo::test::family
