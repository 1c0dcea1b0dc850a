// What stands before and after the macroblocks of a picture. A chunk is one picture, without start code or size.
#pragma once

#include "family311/vlc_decoders.h"
#include "framework/bit_window.h"

namespace qumo::family311 {

// The types 2 and 3 have the header of a P picture, and then only intra and skipped macroblocks.
enum class PictureType { I, P };

// One of these serves a whole stream: a picture leaves alone what its header does not carry.
struct PictureHeader {
    PictureType type = PictureType::I;
    int quantiser = 0;  // 0 to 31
    int roundingType = 0;
    int sliceCode = 0;
    bool skipBitsPresent = false;
    bool flipFlopRounding = true;  // from the trailer of the last I picture

    CoefficientDecoder intraLumaCoeffDecoder = decodeCoeffIntraLuma0_311;
    CoefficientDecoder intraChromaCoeffDecoder = decodeCoeffIntraChroma0_311;
    CoefficientDecoder interCoeffDecoder311 = decodeCoeffInter0_311;
    DcDecoder dcSizeLumaDecoder = decodeDcLuma0_311;
    DcDecoder dcSizeChromaDecoder = decodeDcChroma0_311;
    VectorDecoder mvDecoder311 = decodeMotionVector0_311;

    bool hasSkipBits() const { return type != PictureType::I && skipBitsPresent; }

    // Whether prediction stops at the top of this macroblock row. True of row 0.
    bool startsSlice(int mbY, int mbRows) const;
};

// Any bits are a header.
void parsePictureHeader_311(BitWindow& reader, PictureHeader& header);

// Reads what follows the last macroblock. Only an I picture has anything there.
void parsePictureTrailer_311(BitWindow& reader, PictureHeader& header);

}  // namespace qumo::family311
