// The macroblocks of one coded VOP, packet by packet, with resynchronisation after errors.
#pragma once

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

// Reconstructs decodePicture and, where it will be a reference, extends its edges. False when the VOP must be given
// up, because a packet header of a data-partitioned layer contradicts the VOP's.
bool decodeVopMacroblocks(DecoderInstance& instance);

}  // namespace qumo::mpeg4
