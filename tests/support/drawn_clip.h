// A clip that shows something: a drawing of soft colour bands and a disc, in the older family, that scrolls.
#pragma once

#include "support/clip.h"

namespace qumo::test::family {

// I pictures of the drawing's block means, and P pictures that move it `step` half samples to the left each time.
Clip makeDrawnClip(int width, int height, int pictureCount, int step = 4);

}  // namespace qumo::test::family
