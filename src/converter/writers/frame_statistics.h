// What the QM51 writer counts in a frame, and the models that it chooses by that.
#pragma once

#include <array>
#include <cstdint>

#include "converter/macroblock_record.h"
#include "converter/qm51/fixed_models.h"

namespace qumo::converter {

class FrameStatistics {
public:
    void add(const MacroblockRecord& record);

    bool anyInter4v() const { return anyInter4v_; }
    bool anyDquant() const { return dquantCounts_[1] + dquantCounts_[2] > 0; }

    int dquantModel() const;
    int interRunClass() const;
    int dcModel() const;

private:
    bool anyInter4v_ = false;
    std::array<int, kMaxDquant + 1> dquantCounts_{};  // by magnitude
    int interBlocks_ = 0;
    int firstRunSum_ = 0;
    int intraBlocks_ = 0;
    int dcMagnitudeSum_ = 0;
};

}  // namespace qumo::converter
