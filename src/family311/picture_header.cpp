#include "family311/picture_header.h"

#include <algorithm>

namespace qumo::family311 {
namespace {

constexpr int kTypeBits = 2;
constexpr int kQuantiserBits = 5;
constexpr int kSliceCodeBits = 5;
// A code of 24 means 2 slices. Codes up to 23 all give one slice, because startsSlice raises
// smaller results to 1.
constexpr int kSliceCodeBias = 22;  // what is left of the code is the number of slices
constexpr int kUnusedTrailerBits = 16;

struct TableSet {
    CoefficientDecoder intraLuma;
    CoefficientDecoder intraChroma;
    CoefficientDecoder inter;
};

constexpr TableSet kTableSets[] = {
    {decodeCoeffIntraLuma0_311, decodeCoeffIntraChroma0_311, decodeCoeffInter0_311},
    {decodeCoeffIntraLuma1_311, decodeCoeffIntraChroma1_311, decodeCoeffInter1_311},
    {decodeCoeffIntraLuma2_311, decodeCoeffIntraChroma2_311, decodeCoeffInter2_311},
};

// One or two bits select the set: 0 gives set 0, 10 gives set 1 and 11 gives set 2. The second bit
// is consumed only if the first is set.
const TableSet& readTableSet(BitWindow& reader) { return kTableSets[reader.getFlag() ? 1 + reader.get(1) : 0]; }

void readDcTableBit(BitWindow& reader, PictureHeader& header) {
    const bool bit = reader.getFlag();
    // A set bit selects the tables numbered 0, and a clear bit those numbered 1. The vector table
    // bit works the same way.
    header.dcSizeLumaDecoder = bit ? decodeDcLuma0_311 : decodeDcLuma1_311;
    header.dcSizeChromaDecoder = bit ? decodeDcChroma0_311 : decodeDcChroma1_311;
}

void parseIntraHeader(BitWindow& reader, PictureHeader& header) {
    header.roundingType = 1;
    header.sliceCode = static_cast<int>(reader.get(kSliceCodeBits));
    header.intraChromaCoeffDecoder = readTableSet(reader).intraChroma;
    header.intraLumaCoeffDecoder = readTableSet(reader).intraLuma;
    readDcTableBit(reader, header);
}

void parsePredictedHeader(BitWindow& reader, PictureHeader& header) {
    header.roundingType = header.flipFlopRounding ? 1 - header.roundingType : 0;
    header.skipBitsPresent = reader.getFlag();
    const TableSet& set = readTableSet(reader);
    header.intraLumaCoeffDecoder = set.intraLuma;
    header.intraChromaCoeffDecoder = set.intraChroma;
    header.interCoeffDecoder311 = set.inter;
    readDcTableBit(reader, header);
    header.mvDecoder311 = reader.getFlag() ? decodeMotionVector0_311 : decodeMotionVector1_311;
}

}  // namespace

bool PictureHeader::startsSlice(int mbY, int mbRows) const {
    const int slices = std::max(sliceCode - kSliceCodeBias, 1);
    // With 30 rows and 2 slices, rows 0 and 15 start one. A remainder adds a start: 31 rows give
    // 0, 15 and 30. The lower limit of 1 avoids a division by zero when there are more slices than
    // rows.
    return mbY % std::max(mbRows / slices, 1) == 0;
}

void parsePictureHeader_311(BitWindow& reader, PictureHeader& header) {
    header.type = static_cast<PictureType>(reader.get(kTypeBits));
    header.quantiser = static_cast<int>(reader.get(kQuantiserBits));
    if (header.type == PictureType::I) {
        parseIntraHeader(reader, header);
    } else {
        parsePredictedHeader(reader, header);
    }
}

void parsePictureTrailer_311(BitWindow& reader, PictureHeader& header) {
    if (header.type != PictureType::I) return;
    // A chunk that ends without the flag turns alternation off. The flag needs at least one bit
    // beyond the 16 that are skipped.
    header.flipFlopRounding = false;
    if (reader.bitsLeft() <= kUnusedTrailerBits) return;
    reader.skip(kUnusedTrailerBits);
    header.flipFlopRounding = reader.getFlag();
}

}  // namespace qumo::family311
