// What the video object layer header, or the short header in its place, says of the stream.
#pragma once

#include <cstdint>

#include "mpeg4/tables/quantisation.h"

namespace qumo::mpeg4 {

enum class SpriteMode { None, Static, Gmc, Reserved };

// For each kind of VOP, the bits of complexity estimates in its header.
struct ComplexityEstimateBits {
    int intra = 0;
    int predicted = 0;
    int bidirectional = 0;
    int staticSprite = 0;
};

// The defaults serve a stream that comes without the header.
struct VolHeader {
    int parWidth = 0;
    int parHeight = 0;
    int videoObjectLayerShape = 0;
    int vopTimeIncrementResolution = 15;
    bool interlaced = false;

    SpriteMode spriteEnable = SpriteMode::None;
    int noOfSpriteWarpingPoints = 0;
    int spriteWarpingAccuracy = 0;  // positions count in 1 / (2 << accuracy) samples
    bool spriteBrightnessChange = false;

    bool mpegQuant = false;  // quant_type: the matrices, rather than the H.263 method
    QuantMatrix intraQuantMatrix{};
    QuantMatrix nonIntraQuantMatrix{};

    bool quarterSample = false;
    ComplexityEstimateBits complexityEstimates;
    bool resyncMarkerDisable = false;
    bool dataPartitioned = false;
    bool reversibleVlc = false;
    bool newpredEnable = false;

    bool shortVideoHeader = false;
    int numMacroblocksInGob = 0;
    int numGobsInVop = 0;
};

}  // namespace qumo::mpeg4
