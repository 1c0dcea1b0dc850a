// What the video object layer header, or the short header in its place, says of the stream.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "mpeg4/tables/quantisation.h"

namespace qumo::mpeg4 {

enum class LayerShape { Rectangular, Binary, BinaryOnly, Grayscale };
enum class SpriteMode { None, Static, Gmc, Reserved };

// For each kind of VOP, the bits of complexity estimates in its header.
struct ComplexityEstimateBits {
    int intra = 0;
    int predicted = 0;
    int bidirectional = 0;
    int staticSprite = 0;
};

inline constexpr int kDefaultTimeResolution = 15;

// The defaults serve a stream that comes without the header.
struct VolHeader {
    int parWidth = 0;
    int parHeight = 0;
    LayerShape shape = LayerShape::Rectangular;
    int vopTimeIncrementResolution = kDefaultTimeResolution;
    bool timeResolutionKnown = false;  // from the header, or because a VOP was decoded with it
    bool interlaced = false;

    SpriteMode spriteEnable = SpriteMode::None;
    int noOfSpriteWarpingPoints = 0;
    int spriteWarpingAccuracy = 0;  // positions count in 1 / (2 << accuracy) samples
    bool spriteBrightnessChange = false;

    bool mpegQuant = false;  // quant_type: the matrices, rather than the H.263 method
    QuantMatrix intraQuantMatrix = kDefaultIntraMatrix;
    QuantMatrix nonIntraQuantMatrix = kDefaultNonIntraMatrix;

    bool quarterSample = false;
    ComplexityEstimateBits complexityEstimates;
    bool resyncMarkerDisable = false;
    bool dataPartitioned = false;
    bool reversibleVlc = false;
    bool newpredEnable = false;

    bool shortVideoHeader = false;
    int numMacroblocksInGob = 0;
    int numGobsInVop = 0;

    bool hasSprites() const { return spriteEnable == SpriteMode::Static || spriteEnable == SpriteMode::Gmc; }

    // The length of vop_time_increment.
    int timeIncrementBits() const {
        return static_cast<int>(std::bit_width(static_cast<unsigned>(std::max(vopTimeIncrementResolution, 2) - 1)));
    }
};

}  // namespace qumo::mpeg4
