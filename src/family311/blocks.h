// Reconstructs the blocks of the current macroblock.
#pragma once

#include "family311/macroblock_header.h"
#include "family311/picture_header.h"
#include "mpeg4/core/decoder_instance.h"

namespace qumo::family311 {

// Into the picture being decoded.
void blockIntra_311(mpeg4::DecoderInstance& instance, const PictureHeader& picture, const MacroblockHeader& mb,
                    int blockIndex);

// Leaves the residual in coefficientBlock.
void blockInter_311(mpeg4::DecoderInstance& instance, const PictureHeader& picture);

}  // namespace qumo::family311
