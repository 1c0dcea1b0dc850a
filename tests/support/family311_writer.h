// Writes streams of the older family. A picture is described by what it should decode to: levels and vectors as they
// are after prediction. The writer shares only the code rows with the decoder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "family311/code_tables.h"
#include "mpeg4/core/macroblock.h"
#include "support/bit_writer.h"

namespace qumo::test::family {

// Quantised, in raster order. Less its prediction, a DC level must lie in -255 to 255 and any other in -128 to 127.
using Levels = std::array<int16_t, 64>;

struct Macroblock {
    mpeg4::MbType type = mpeg4::MbType::Intra;  // or Inter, or NotCoded
    bool acPred = false;
    mpeg4::MotionVector vector;
    std::array<Levels, 6> blocks{};
};

struct Picture {
    int type = 0;  // 0 I, 1 P; 2 and 3 may hold only intra macroblocks
    int quantiser = 4;
    int dcTableBit = 0;
    int lumaSet = 0;  // the one set of a P picture

    // I pictures.
    int chromaSet = 0;
    int sliceCode = 23;
    std::optional<bool> flipFlopRounding;  // no trailer without a value

    // The other types.
    bool skipBitsPresent = true;
    int vectorTableBit = 0;

    std::vector<Macroblock> macroblocks;
};

enum Coding { kRegular, kLevelEscape, kRunEscape, kFixedLengthEscape, kCodingCount };
enum BlockKind { kIntraLuma, kIntraChroma, kInter, kBlockKindCount };

void putPictureHeader(BitWriter& bits, const Picture& picture);
Coding putEvent(BitWriter& bits, BlockKind kind, int set, bool last, int run, int level);
void putDc(BitWriter& bits, const family311::CodeTable<uint8_t>& table, int differential);
void putVectorDifference(BitWriter& bits, const family311::CodeTable<family311::VectorDifference>& table, int x, int y);

class StreamWriter {
public:
    StreamWriter(int width, int height) : columns_((width + 15) / 16), rows_((height + 15) / 16) {}

    int macroblockCount() const { return columns_ * rows_; }

    // One chunk. A vector that no difference reaches is changed to the nearest that one does.
    Bytes write(Picture& picture);

    // The events written so far, by block kind, table set and coding.
    std::array<std::array<std::array<int, kCodingCount>, 3>, kBlockKindCount> eventCounts{};

private:
    int columns_;
    int rows_;
    int sliceCode_ = 0;
};

}  // namespace qumo::test::family
