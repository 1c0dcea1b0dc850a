/*
 * Reads the coefficients of a macroblock, scales them and adds their inverse transform to the
 * prediction already in the picture. The coded block pattern says which blocks follow, and the QP
 * change read after it sets the scale for all of them, so both must come before any block. Luma is
 * read before chroma. The count of coefficients in each block is stored in the macroblock, because
 * it selects the code table for the blocks to the right and below. A false result means the stream
 * cannot be followed further.
 */
#include "h264/residual.h"

#include "h264/cavlc.h"
#include "h264/code_tables.h"
#include "h264/quantiser.h"

namespace qumo::h264 {
namespace {

// For luma DC levels, which have to be transformed before they are scaled.
constexpr ScanScale kUnscaled = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Zeroed on creation, so a block declared inside a loop carries nothing over from the one before.
struct alignas(16) Block {
    int16_t values[16] = {};
};

// Clause 9.2.1, for a plane of Side by Side blocks. `countsOf` gives that plane's counts in a macroblock.
template <int Side, class CountsOf>
int predictTotalCoeff(const SliceContext& slice, int index, CountsOf countsOf) {
    // Indices are in raster order. At the left or top border the neighbour lies in another
    // macroblock, otherwise in this one, whose earlier blocks must already have their counts
    // stored.
    const bool atLeft = index % Side == 0;
    const bool atTop = index < Side;
    const AvcMacroblock* left = atLeft ? slice.neighbours.left : slice.mb;
    const AvcMacroblock* top = atTop ? slice.neighbours.top : slice.mb;
    int sum = 0;
    // Crossing the border wraps to the far side: for luma, block 4 looks at block 7 of the left
    // macroblock, and block 2 at block 14 of the one above.
    if (left != nullptr) sum += countsOf(*left)[index - 1 + (atLeft ? Side : 0)];
    if (top != nullptr) sum += countsOf(*top)[index - Side + (atTop ? Side * Side : 0)];
    // Two neighbours give their mean, rounded up, so 3 and 4 predict 4. A single neighbour gives
    // its own count, and none gives 0.
    return left != nullptr && top != nullptr ? (sum + 1) >> 1 : sum;
}

int predictLumaTotalCoeff(const SliceContext& slice, int index) {
    return predictTotalCoeff<4>(slice, index, [](const AvcMacroblock& mb) { return mb.lumaTotalCoeff.data(); });
}

int readLumaBlock(SliceContext& slice, int index, int firstPlace, Block& block) {
    const int nC = predictLumaTotalCoeff(slice, index);
    const int count = residualBlockCavlc(slice.reader, nC, firstPlace, kScanScales[slice.qp], block.values);
    // An empty block writes nothing, so the macroblock must arrive with its counts and bits
    // cleared.
    if (count > 0) {
        slice.mb->lumaTotalCoeff[index] = static_cast<uint8_t>(count);
        slice.mb->codedBlocks |= 1 << index;
    }
    return count;
}

int readChromaAcBlock(SliceContext& slice, int plane, int index, Block& block) {
    const int nC =
        predictTotalCoeff<2>(slice, index, [=](const AvcMacroblock& mb) { return mb.chromaTotalCoeff[plane].data(); });
    // Starts at place 1, since the DC levels of the plane were read together beforehand.
    const int count = residualBlockCavlc(slice.reader, nC, 1, kScanScales[slice.chromaQp], block.values);
    if (count > 0) slice.mb->chromaTotalCoeff[plane][index] = static_cast<uint8_t>(count);
    return count;
}

// For a block whose DC was coded apart from its `acCount` other coefficients.
void addWithDc(const AvcKernelTable& kernels, uint8_t* samples, int stride, Block& block, int acCount, int dc) {
    // The DC value is already scaled, so it goes in after the other coefficients were read. A
    // block with DC alone takes the shorter kernel, and one with nothing at all leaves the
    // prediction as it is.
    block.values[0] = static_cast<int16_t>(dc);
    if (acCount > 0) {
        kernels.addResidual(samples, stride, block.values);
    } else if (dc != 0) {
        kernels.addDc(samples, stride, block.values[0]);
    }
}

std::array<int, 4> hadamard(int a, int b, int c, int d) {
    return {a + b + c + d, a + b - c - d, a - b - c + d, a - b + c - d};
}

// Clause 8.5.8: transforms and scales the DC levels of the 16 blocks.
std::array<int, 16> lumaDcValues(const int16_t* levels, int qp) {
    std::array<int, 4> rows[4];
    // Rows first, then columns, with the same butterfly.
    for (int y = 0; y < 4; ++y, levels += 4) rows[y] = hadamard(levels[0], levels[1], levels[2], levels[3]);
    std::array<int, 16> values;
    for (int x = 0; x < 4; ++x) {
        const auto column = hadamard(rows[0][x], rows[1][x], rows[2][x], rows[3][x]);
        // The table entry already includes the doubling for every six QP steps. A lone first level
        // of 1 at QP 0 gives each of the 16 blocks (10 + 2) >> 2 = 3.
        for (int y = 0; y < 4; ++y) values[4 * y + x] = (column[y] * kScanScales[qp][0] + 2) >> 2;
    }
    return values;
}

// Clause 8.5.9, likewise for the four blocks of a chroma plane.
std::array<int, 4> chromaDcValues(const std::array<int16_t, 4>& levels, int qp) {
    const auto [a, b, c, d] = levels;
    std::array<int, 4> values = {a + b + c + d, a - b + c - d, a + b - c - d, a - b - c + d};
    // The product is formed before the shift: a lone first level of 1 at QP 0 gives 10 >> 1 = 5 in
    // each block.
    for (int& value : values) value = value * kScanScales[qp][0] >> 1;
    return values;
}

}  // namespace

std::optional<BlockPattern> readCodedBlockPattern(SliceContext& slice) {
    const auto& patterns = slice.mb->type == MbClass::Inter ? kInterBlockPatterns : kIntraBlockPatterns;
    const uint32_t code = slice.reader.readUe();
    // The code comes straight from the stream, so it is checked before it indexes the table.
    if (code >= std::size(patterns)) return std::nullopt;
    const uint8_t pattern = patterns[code];
    // A QP change is present only if some block is coded.
    if (pattern != 0 && !readQpDelta(slice)) return std::nullopt;
    // The low four bits stand for the luma quadrants and the rest for chroma: 47 means all four
    // quadrants and chroma value 2.
    return BlockPattern{static_cast<uint8_t>(pattern % 16), static_cast<ChromaPattern>(pattern / 16)};
}

bool readQpDelta(SliceContext& slice) {
    const int32_t delta = slice.reader.readSe();
    // The macroblock's own QP fields are not written here, so they must already match the slice.
    if (delta == 0) return true;
    if (delta < -kMaxQp || delta > kMaxQp) return false;
    // The QP wraps around its 52 values: 50 + 5 becomes 3, and 2 - 5 becomes 49. With the delta
    // limited to 51 either way, adding 52 keeps the sum positive. The new value also carries over
    // to the following macroblocks.
    slice.qp = (slice.qp + delta + kQpCount) % kQpCount;
    slice.chromaQp = computeChromaQp(slice.qp, slice.header.pps->chromaQpIndexOffset);
    slice.mb->qp = static_cast<uint8_t>(slice.qp);
    slice.mb->chromaQp = static_cast<uint8_t>(slice.chromaQp);
    return true;
}

bool decodeLumaBlock(SliceContext& slice, int index) {
    Block block;
    const int count = readLumaBlock(slice, index, 0, block);
    if (count > 0) {
        slice.kernels.addResidual(slice.lumaBlock(index % 4, index / 4), slice.picture.lumaStride, block.values);
    }
    return count != kBadBlock;
}

bool decodeIntra16x16Luma(SliceContext& slice, bool hasAc) {
    Block levels;
    // The DC block borrows the prediction of block 0, and its own count is not stored.
    const int dcCount = residualBlockCavlc(slice.reader, predictLumaTotalCoeff(slice, 0), 0, kUnscaled, levels.values);
    if (dcCount == kBadBlock) return false;
    // With AC blocks to come, they must still be read even if every DC level is zero.
    if (dcCount == 0 && !hasAc) return true;

    const std::array<int, 16> dc = lumaDcValues(levels.values, slice.qp);
    // Blocks are coded in this order, not in raster order, and the neighbour counts depend on it.
    for (const int index : kBlockOrder) {
        Block block;
        const int count = hasAc ? readLumaBlock(slice, index, 1, block) : 0;
        if (count == kBadBlock) return false;
        addWithDc(slice.kernels, slice.lumaBlock(index % 4, index / 4), slice.picture.lumaStride, block, count,
                  dc[index]);
    }
    return true;
}

bool decodeChromaResidual(SliceContext& slice, ChromaPattern pattern) {
    if (pattern == ChromaPattern::None) return true;
    std::array<int16_t, 4> levels[2] = {};
    // The DC levels of both planes come before the AC levels of either, so they are all read
    // first.
    for (auto& planeLevels : levels) {
        if (chromaDcResidualCavlc(slice.reader, planeLevels) == kBadBlock) return false;
    }

    const int stride = slice.picture.chromaStride;
    for (int plane = 0; plane < 2; ++plane) {
        const std::array<int, 4> dc = chromaDcValues(levels[plane], slice.chromaQp);
        for (int index = 0; index < 4; ++index) {
            Block block;
            const int count = pattern == ChromaPattern::DcAndAc ? readChromaAcBlock(slice, plane, index, block) : 0;
            if (count == kBadBlock) return false;
            // Block 3, for example, starts four lines down and four samples to the right.
            uint8_t* samples = slice.chroma[plane] + 4 * (index / 2 * stride + index % 2);
            addWithDc(slice.kernels, samples, stride, block, count, dc[index]);
        }
    }
    return true;
}

bool decodeInterMbResidual(SliceContext& slice) {
    const auto pattern = readCodedBlockPattern(slice);
    if (!pattern) return false;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // An uncoded quadrant has no bits in the stream, so nothing is read for it and its
        // prediction stands.
        if (!pattern->hasQuadrant(quadrant)) continue;
        for (int block = 0; block < 4; ++block) {
            if (!decodeLumaBlock(slice, kBlockOrder[4 * quadrant + block])) return false;
        }
    }
    return decodeChromaResidual(slice, pattern->chroma);
}

}  // namespace qumo::h264
