/*
 * Turns the coded coefficients of one block into samples or a residual. Both paths share
 * instance.coefficientBlock as their workspace and clear it first, so a block has to be finished
 * before the next is begun. The intra path reads predicted levels, scales them and places the
 * block itself, while the inter path scales during reading, transforms in place and leaves the
 * addition to its caller.
 */
#include "family311/blocks.h"

#include <cstdio>

#include "family311/intra_levels.h"
#include "mpeg4/macroblock/block_placement.h"
#include "mpeg4/macroblock/dequantise.h"
#include "mpeg4/tables/scans.h"

namespace qumo::family311 {
namespace {

// The inter transform takes its coefficients column by column.
constexpr mpeg4::Scan kTransposedZigzag = [] {
    mpeg4::Scan scan = mpeg4::zigzagScan;
    // Swaps row and column of each raster index: 1 (row 0, column 1) becomes 8, and 8 becomes 1.
    for (uint8_t& index : scan) index = static_cast<uint8_t>(index % 8 * 8 + index / 8);
    return scan;
}();

}  // namespace

void blockIntra_311(mpeg4::DecoderInstance& instance, const PictureHeader& picture, const MacroblockHeader& mb,
                    int blockIndex) {
    mpeg4::CoefficientBlock& block = instance.coefficientBlock;
    instance.kernels->clearBlock(block.data());
    mpeg4::DecoderState& state = instance.state;
    const mpeg4::PredictorSite site = predictorSite(state.maps, state.mb.x, state.mb.y, blockIndex);
    if (const auto overrun = readIntraLevels(instance.reader, picture, mb, blockIndex, site, block)) {
        instance.kernels->endSimd();  // the C library may use floating point
        std::printf("Warning: blockIntra_311: event index = %d\n", *overrun);
    }
    // Scaling has to follow readIntraLevels, which stores the unscaled DC level as the predictor
    // for later blocks.
    block[0] = static_cast<int16_t>(block[0] * mpeg4::dcScaler(picture.quantiser, blockIndex));
    // With neither AC prediction nor coded events, the coefficients after the first are still zero
    // and need no scaling.
    if (mb.acPredFlag || isCoded(mb.pattern, blockIndex)) mpeg4::dequantH263(block, picture.quantiser);
    putIntraBlock(instance, blockIndex);
}

void blockInter_311(mpeg4::DecoderInstance& instance, const PictureHeader& picture) {
    mpeg4::CoefficientBlock& block = instance.coefficientBlock;
    instance.kernels->clearBlock(block.data());
    readEvents(instance.reader, picture.interCoeffDecoder311, 0,
               [&block, quantiser = picture.quantiser](int position, int level) {
                   block[kTransposedZigzag[position]] = mpeg4::dequantH263Level(level, quantiser);
               });
    instance.dsp->idctChenWang8x8(block.data());
}

}  // namespace qumo::family311
