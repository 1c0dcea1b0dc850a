/*
 * Computes what MPEG-4 would code for known intra levels and motion vectors. MP4IntraPredictor
 * keeps the DC and AC predictors of the blocks done so far, so allocate must precede encodeBlock,
 * and blocks must come in coding order.
 */
#include "converter/readers/mp4_predictor.h"

#include <algorithm>
#include <utility>

namespace qumo::converter {
namespace {

// Clamping a between the other two gives the median: for 9, 2 and 5 it is 5.
int16_t median(int16_t a, int16_t b, int16_t c) { return std::clamp(a, std::min(b, c), std::max(b, c)); }

}  // namespace

bool MP4IntraPredictor::allocate(int mbColumns, int mbRows, int quantiser) {
    quantiser_ = quantiser;
    if (!predictors_.allocate(mbColumns, mbRows)) return false;

    // What stays in the margin and in the macroblocks that are not intra.
    predictors_.fill({mpeg4::kDefaultDc, {}, {}});
    return true;
}

bool MP4IntraPredictor::encodeBlock(int mbX, int mbY, int block, bool acPred, const mpeg4::CoefficientBlock& levels,
                                    BlockEvents& events) {
    const auto [own, left, aboveLeft, above] = predictors_.site(mbX, mbY, block);
    const mpeg4::PredictorSite site = {.own = own, .left = left, .above = above, .aboveLeft = aboveLeft};
    const mpeg4::PredictionDirection direction = mpeg4::chooseDcPredictionDirection(site);
    const int scaler = mpeg4::dcScaler(quantiser_, block);

    const int dc = levels[0] - mpeg4::predictedDcLevel(site, direction, scaler);
    if (!isValidDcDifference(dc)) return false;
    events.eventCount = 0;
    events.add({false, 0, static_cast<int16_t>(dc)});

    mpeg4::CoefficientBlock prediction{};
    if (acPred) mpeg4::addAcPrediction(site, direction, prediction);
    int run = 0;
    // The scan depends on AC prediction and its direction, and its first entry, the DC, is already
    // coded. Differences of 0, 0 and 5 become one event with run 2 and level 5.
    for (const int index : std::span(mpeg4::intraScan(acPred, direction)).subspan(1)) {
        const int level = levels[index] - prediction[index];
        if (level == 0) {
            ++run;
            continue;
        }
        if (!isValidLevel(level)) return false;
        events.add({false, static_cast<uint8_t>(std::exchange(run, 0)), static_cast<int16_t>(level)});
    }
    // Trailing zeros need no event. If every AC difference is zero, the DC event is the last one.
    events.markLast();

    // Later blocks predict from the true values, not from the differences, so these are stored
    // once the block's own prediction is done.
    own.dc = static_cast<int16_t>(levels[0] * scaler);
    mpeg4::storeAcPredictors(site, levels);
    return true;
}

// Below the first row at most one candidate lies outside the picture, and that one counts as zero.
MotionVector PredictMotionVector(const Grid<mpeg4::MotionRecord>& vectors, int mbX, int mbY) {
    const MotionVector left = vectors(mbX - 1, mbY)[0];
    if (mbY == 0) return left;
    const MotionVector above = vectors(mbX, mbY - 1)[0];
    const MotionVector aboveRight = vectors(mbX + 1, mbY - 1)[0];
    return {median(left.x, above.x, aboveRight.x), median(left.y, above.y, aboveRight.y)};
}

}  // namespace qumo::converter
