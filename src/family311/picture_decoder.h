// Decodes the macroblocks of a picture.
#pragma once

#include <cstdint>

#include "family311/picture_header.h"
#include "family311/reference_padding.h"
#include "framework/grid.h"
#include "mpeg4/core/decoder_instance.h"

namespace qumo::family311 {

// What a stream of the older family keeps besides the state of the MPEG-4 core.
struct FamilyState {
    PictureHeader picture;
    Grid<uint8_t> mbCodedPatterns;  // allocated with the frame buffers
    PaddedFlags paddedFlags;        // of slotB, for the current picture
};

// Decodes all that follows the header, however short the chunk, hands the picture to the output stage and makes it
// the newest reference.
void decodePicture_311(mpeg4::DecoderInstance& instance, FamilyState& family);

}  // namespace qumo::family311
