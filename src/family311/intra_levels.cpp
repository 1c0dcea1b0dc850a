/*
 * Recovers the quantised levels of intra blocks from coded differences and neighbouring blocks.
 * The row and macroblock resets prepare the predictors, then readIntraLevels decodes the DC
 * difference, picks a direction, reads the AC events and stores the result for the blocks that
 * follow. Calls must therefore follow decoding order, with the resets ahead of the blocks that
 * they serve.
 */
#include "family311/intra_levels.h"

#include <cstdlib>

#include "mpeg4/tables/scans.h"

namespace qumo::family311 {
namespace {

using mpeg4::PredictionDirection;

// Adding half the scaler before dividing rounds the default to the nearest level. The block
// indices 0 and kLumaBlocks merely select the luma and the chroma scaler.
int16_t defaultDcLevel(int quantiser, bool luma) {
    const int scaler = mpeg4::dcScaler(quantiser, luma ? 0 : mpeg4::kLumaBlocks);
    return static_cast<int16_t>((mpeg4::kDefaultDc + scaler / 2) / scaler);
}

// Turns the differential in coefficient 0 into the level. Unlike in MPEG-4, a tie predicts from above.
PredictionDirection predictDc_311(const mpeg4::PredictorSite& site, mpeg4::CoefficientBlock& block) {
    // The direction with the smaller change wins. With above left 100, left 90 and above 120, the
    // differences are 10 and 20, so the prediction comes from above.
    const bool fromAbove = std::abs(site.aboveLeft.dc - site.left.dc) <= std::abs(site.aboveLeft.dc - site.above.dc);
    site.own.dc = block[0] = static_cast<int16_t>(block[0] + (fromAbove ? site.above : site.left).dc);
    return fromAbove ? PredictionDirection::FromAbove : PredictionDirection::FromLeft;
}

}  // namespace

void beginPredictorRow(mpeg4::MacroblockMaps& maps, const PictureHeader& picture, int mbY) {
    const bool startsSlice = picture.startsSlice(mbY, maps.mbTypes.height());
    for (Grid<mpeg4::BlockPredictor>& grid : maps.intraPredictors) {
        const bool luma = &grid == maps.intraPredictors.data();
        const int16_t dc = defaultDcLevel(picture.quantiser, luma);
        const int blockRows = luma ? 2 : 1;
        const int above = blockRows * mbY - 1;
        // One row more than the macroblock covers is reset, because the first block also reads its
        // above-left neighbour. For luma in macroblock row 2, y runs from 3 to 5.
        for (int y = above; y <= above + blockRows; ++y) grid(-1, y).dc = dc;
        if (!startsSlice) continue;
        for (int x = 0; x < grid.width(); ++x) {
            // The row above is already decoded, so its predictors can be overwritten. Emptying the
            // AC row as well keeps AC prediction from crossing the slice boundary.
            grid(x, above).dc = dc;
            grid(x, above).row = {};
        }
    }
}

void resetDcPredictors_311(mpeg4::MacroblockMaps& maps, const PictureHeader& picture, int mbX, int mbY) {
    if (picture.type != PictureType::P) return;
    mpeg4::resetIntraPredictors(maps, mbX, mbY, defaultDcLevel(picture.quantiser, true),
                                defaultDcLevel(picture.quantiser, false));
}

std::optional<int> readIntraLevels(BitWindow& reader, const PictureHeader& picture, const MacroblockHeader& mb,
                                   int blockIndex, const mpeg4::PredictorSite& site, mpeg4::CoefficientBlock& block) {
    const bool luma = blockIndex < mpeg4::kLumaBlocks;
    block[0] = static_cast<int16_t>((luma ? picture.dcSizeLumaDecoder : picture.dcSizeChromaDecoder)(reader));
    const PredictionDirection direction = predictDc_311(site, block);

    std::optional<int> overrun;
    if (isCoded(mb.pattern, blockIndex)) {
        // The scan depends on the direction, so the DC has to be predicted before any AC event is
        // placed.
        const mpeg4::Scan& scan = intraScan(mb.acPredFlag, direction);
        overrun = readEvents(reader, luma ? picture.intraLumaCoeffDecoder : picture.intraChromaCoeffDecoder, 1,
                             [&](int position, int level) { block[scan[position]] = static_cast<int16_t>(level); });
    }
    // Events assign their coefficients, so the prediction is added after them. Storing comes last,
    // so that later blocks predict from the complete levels, not from the coded differences.
    if (mb.acPredFlag) addAcPrediction(site, direction, block);
    storeAcPredictors(site, block);
    return overrun;
}

}  // namespace qumo::family311
