/*
 * Predicts the DC and AC coefficients of an intra block from the blocks to its left and above.
 * resetIntraPredictors prepares the neighbours' entries, the DC gradients pick a direction, and
 * that direction then steers both DC and AC prediction. predictDc and storeAcPredictors fill the
 * block's own entry, which later blocks read as their neighbour.
 */
#include "mpeg4/macroblock/intra_prediction.h"

#include <cstdlib>

namespace qumo::mpeg4 {
namespace {

// Halves round away from zero.
int divideRounded(int value, int divisor) { return (value + (value > 0 ? divisor / 2 : -(divisor / 2))) / divisor; }

template <class Scale>
void addPredictors(const PredictorSite& site, PredictionDirection direction, CoefficientBlock& block, Scale scale) {
    const bool fromAbove = direction == PredictionDirection::FromAbove;
    // Starting at the step leaves coefficient 0, the DC, alone: 1, 2, 3... along the first row, or
    // 8, 16, 24... down the first column.
    const int step = fromAbove ? 1 : 8;
    int index = step;
    for (const int predictor : fromAbove ? site.above.row : site.left.column) {
        block[index] = static_cast<int16_t>(block[index] + scale(predictor));
        index += step;
    }
}

}  // namespace

void resetIntraPredictors(MacroblockMaps& maps, int x, int y, int16_t lumaDc, int16_t chromaDc) {
    auto& [luma, u, v] = maps.intraPredictors;
    const Grid<MbType>& types = maps.mbTypes;
    const auto reset = [=](auto edge, BlockPredictor& y0, BlockPredictor& y1, BlockPredictor& cb, BlockPredictor& cr) {
        y0.dc = y1.dc = lumaDc;
        cb.dc = cr.dc = chromaDc;
        y0.*edge = y1.*edge = cb.*edge = cr.*edge = {};
    };

    // The diagonal neighbour lends only its DC, used to choose the direction, so its row and
    // column need no reset.
    if (!isIntra(types(x - 1, y - 1))) {
        luma(2 * x - 1, 2 * y - 1).dc = lumaDc;
        u(x - 1, y - 1).dc = v(x - 1, y - 1).dc = chromaDc;
    }
    if (!isIntra(types(x - 1, y))) {
        reset(&BlockPredictor::column, luma(2 * x - 1, 2 * y), luma(2 * x - 1, 2 * y + 1), u(x - 1, y), v(x - 1, y));
    }
    if (!isIntra(types(x, y - 1))) {
        reset(&BlockPredictor::row, luma(2 * x, 2 * y - 1), luma(2 * x + 1, 2 * y - 1), u(x, y - 1), v(x, y - 1));
    }
}

PredictionDirection chooseDcPredictionDirection(const PredictorSite& site) {
    // With 1000 above left, 1010 left and 1200 above, 10 < 200 selects FromAbove. A tie selects
    // FromLeft.
    const bool fromAbove = std::abs(site.aboveLeft.dc - site.left.dc) < std::abs(site.aboveLeft.dc - site.above.dc);
    return fromAbove ? PredictionDirection::FromAbove : PredictionDirection::FromLeft;
}

int predictedDcLevel(const PredictorSite& site, PredictionDirection direction, int scaler) {
    return divideRounded(direction == PredictionDirection::FromAbove ? site.above.dc : site.left.dc, scaler);
}

void predictDc(const PredictorSite& site, PredictionDirection direction, int scaler, CoefficientBlock& block) {
    // The entry keeps the scaled value, so a neighbour with another scaler can divide by its own.
    // Differential 3 on a predictor of 1020 with scaler 8 gives (3 + 128) * 8 = 1048.
    site.own.dc = block[0] = static_cast<int16_t>((block[0] + predictedDcLevel(site, direction, scaler)) * scaler);
}

void addAcPrediction(const PredictorSite& site, PredictionDirection direction, CoefficientBlock& block) {
    addPredictors(site, direction, block, [](int level) { return level; });
}

void rescaleAcPrediction(const PredictorSite& site, PredictionDirection direction, int neighbourQuantiser,
                         int quantiser, CoefficientBlock& block) {
    // Level 5 at neighbour quantiser 8 becomes 40 / 6, rounded to 7, at quantiser 6.
    addPredictors(site, direction, block,
                  [=](int level) { return level == 0 ? 0 : divideRounded(level * neighbourQuantiser, quantiser); });
}

// The block must still hold quantised levels here, because rescaleAcPrediction multiplies them by
// the neighbour's quantiser.
void storeAcPredictors(const PredictorSite& site, const CoefficientBlock& block) {
    for (size_t i = 0; i < site.own.row.size(); ++i) {
        site.own.row[i] = block[i + 1];
        site.own.column[i] = block[8 * (i + 1)];
    }
}

}  // namespace qumo::mpeg4
