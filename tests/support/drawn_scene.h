// Pictures for the test encoder to encode.
#pragma once

#include <cstdint>
#include <vector>

#include "support/mpeg4_writer.h"

namespace qumo::test::visual {

// A drawn scene: a gradient sky, a textured ground that pans, a few boxes that move and turn brighter, and a light
// that flashes.
std::vector<Frame> drawScene(int width, int height, int count, uint64_t seed = 1);

}  // namespace qumo::test::visual
