// Which picture slot a VOP is decoded into and which is shown meanwhile: the display order.
#pragma once

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

// Sets decodePicture and displayPicture. With `preferDecodingOrder` a stream without marks in its user data is not
// reordered.
void selectFrameSlots(DecoderInstance& instance, bool preferDecodingOrder);

// Shows a reference again, for a VOP that brings no picture of its own.
void repeatLastFrame(DecoderInstance& instance);

}  // namespace qumo::mpeg4
