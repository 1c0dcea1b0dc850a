// What precedes the vector and the blocks of a macroblock.
#pragma once

#include <cstdint>

#include "family311/picture_header.h"
#include "framework/bit_window.h"
#include "framework/grid.h"
#include "mpeg4/tables/macroblock_codes.h"
#include "mpeg4/tables/quantisation.h"

namespace qumo::family311 {

struct MacroblockHeader {
    mpeg4::MbType type = mpeg4::MbType::NotCoded;  // or Inter, or Intra
    int pattern = 0;                               // the coded blocks, block 0 in bit 5
    bool acPredFlag = false;
};

constexpr bool isCoded(int pattern, int blockIndex) {
    return (pattern >> (mpeg4::kBlocksPerMacroblock - 1 - blockIndex) & 1) != 0;
}

// I pictures predict a pattern from those of the neighbours, which they keep in `mbCodedPatterns`. Its margin is 0.
MacroblockHeader readMacroblockHeader_311(BitWindow& reader, const PictureHeader& picture,
                                          Grid<uint8_t>& mbCodedPatterns, int mbX, int mbY);

}  // namespace qumo::family311
