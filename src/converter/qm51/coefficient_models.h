// The models of runs, levels and last flags. They are part of the format: a stream decodes only with the models that
// it was written with, so any change to coefficient_models.cpp makes stored streams unreadable.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "converter/macroblock_record.h"
#include "converter/qm51/fixed_models.h"

namespace qumo::converter {

// How far the coding of a block's events has come.
struct EventContext {
    static constexpr int kCounts = 8;
    static constexpr int kPreviousLevels = 4;
    static constexpr int kPositions = 32;
    static constexpr int kPerClass = kCounts * kPreviousLevels * kPositions;

    int count = 0;                       // of the events before this one, an intra block's DC included
    int previous = kPreviousLevels - 1;  // the last magnitude coded, less one
    int position = 0;                    // the coefficients passed, an intra block's DC not included

    constexpr int index(int blockClass) const {
        const int history = std::min(count, kCounts - 1) * kPreviousLevels + std::min(previous, kPreviousLevels - 1);
        return blockClass * kPerClass + history * kPositions + std::min(position, kPositions - 1);
    }
};

inline constexpr int kModelCount = 256;

// The number of a model, by EventContext::index.
using ModelIndex = std::array<uint8_t, kBlockClasses * EventContext::kPerClass>;

using LastProbabilities = std::array<Probability, kModelCount>;

struct StoredModel {
    int symbolCount;
    std::array<uint16_t, kBlockCoefficients> frequencies;

    SymbolModel model() const { return SymbolModel(frequencies.data(), symbolCount); }
};

// The six tables of one kind of block.
struct EventModels {
    ModelIndex runModelIndex;
    std::array<StoredModel, kModelCount> runModels;  // of the runs 0 to 63
    ModelIndex levelModelIndex;
    std::array<StoredModel, kModelCount> levelModels;  // of the magnitude less one; the last symbol is an escape
    ModelIndex lastIndex;
    LastProbabilities lastProbabilities;  // as they start each frame
};

// Built at the first call, from any thread.
const EventModels& intraModels();
const EventModels& interModels();

}  // namespace qumo::converter
