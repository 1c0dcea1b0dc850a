/*
 * Sums up the coded macroblocks of a frame and picks the QM51 writer's models from the sums. Each
 * choice rests on what add has seen so far, so the whole frame must go in before a choice is asked
 * for.
 */
#include "converter/writers/frame_statistics.h"

#include <algorithm>
#include <cstdlib>

namespace qumo::converter {
namespace {

// The rows of dquantModels.
enum DquantModel { kFlat, kMostlyTwos, kOnesAndTwos, kMostlyOnes };

// With fewer samples than these, a frame takes model 0.
constexpr int kMinDquantSamples = 10;
constexpr int kMinRunSamples = 21;
constexpr int kMinDcSamples = 10;

// The mean first run, in sixteenths, at which each class but the last begins.
constexpr std::array<int, kBlockClasses - 1> kRunClassThresholds = {42, 32, 26, 21, 19, 17, 10};

}  // namespace

void FrameStatistics::add(const MacroblockRecord& record) {
    if (record.notCoded) return;
    anyInter4v_ = anyInter4v_ || record.mbType == MbType::Inter4V;
    ++dquantCounts_[std::abs(record.dquant)];
    for (const BlockEvents& block : record.blocks) {
        if (record.isIntra()) {
            ++intraBlocks_;
            // The first event of an intra block is its DC, so it must be there even for a level of
            // 0.
            dcMagnitudeSum_ += std::abs(block.events[0].level);
        } else if (block.eventCount > 0) {
            ++interBlocks_;
            firstRunSum_ += block.events[0].run;
        }
    }
}

int FrameStatistics::dquantModel() const {
    const auto [zeros, ones, twos] = dquantCounts_;
    const int total = zeros + ones + twos;
    if (total < kMinDquantSamples || zeros < total / 3) return kFlat;
    if (ones < 3 * twos / 4) return kMostlyTwos;
    return twos < 3 * ones / 4 ? kMostlyOnes : kOnesAndTwos;
}

int FrameStatistics::interRunClass() const {
    if (interBlocks_ < kMinRunSamples) return 0;
    // The thresholds fall, so the number of them above the mean is the class. For 30 blocks with a
    // sum of 45, 720 is below 1260, 960 and 780 but not 630, which gives class 3.
    return static_cast<int>(
        std::count_if(kRunClassThresholds.begin(), kRunClassThresholds.end(),
                      [this](int threshold) { return 16 * firstRunSum_ < threshold * interBlocks_; }));
}

int FrameStatistics::dcModel() const {
    if (intraBlocks_ < kMinDcSamples) return 0;
    return std::min(dcMagnitudeSum_ / (2 * intraBlocks_), static_cast<int>(std::size(dcModels)) - 1);
}

}  // namespace qumo::converter
