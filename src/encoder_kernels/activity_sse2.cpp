// The activity and gradient kernels of statistics.h, for which a row of a block is one vector.

#include "encoder_kernels/statistics.h"
#include "encoder_kernels/vector_block.h"
#include "framework/simd/sse2.h"

namespace qumo::encoder {
namespace {

class ActivityMeter {
public:
    template <class Rows>
    void addBlock(Rows rowAt) {
        Sse2 row = rowAt(0);
        for (int y = 1; y < kBlockSize; ++y) {
            const Sse2 below = rowAt(y);
            addRow(row);
            addDistances(sub16(row, below));
            row = below;
        }
        addRow(row);
    }

    void report(uint32_t* activity, uint32_t* energy) const {
        *activity = sumLanesU16(activity_);
        *energy = sumLanes32(energy_);
    }

private:
    // The shift back drops the difference that has no left value, and leaves the last lane zero.
    void addRow(Sse2 row) {
        energy_ = add32(energy_, mulAddPairs(row, row));
        addDistances(shiftBytesDown<2>(sub16(shiftBytesUp<2>(row), row)));
    }

    void addDistances(Sse2 differences) {
        activity_ = addSatS16(activity_, maxS16(differences, sub16(Sse2::zero(), differences)));
    }

    Sse2 activity_ = Sse2::zero();
    Sse2 energy_ = Sse2::zero();
};

template <int Blocks>
void energyActivity(const int16_t* blocks, uint32_t* activity, uint32_t* energy) {
    ActivityMeter meter;
    for (int i = 0; i < Blocks; ++i) {
        meter.addBlock([=](int y) { return Sse2::load(blocks + i * kBlockValues + y * kBlockSize); });
    }
    meter.report(activity, energy);
}

// A lane takes 60 distances of at most 510, and so never saturates.
void ssdGrad(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, uint32_t* activity, uint32_t* ssd) {
    ActivityMeter meter;
    for (int top = 0; top < kMacroblockSize; top += kBlockSize) {
        for (int x = 0; x < kMacroblockSize; x += kBlockSize) {
            meter.addBlock([=](int y) {
                return sub16(loadWidened<Sse2>(sampleAt(cur, curStride, x, top + y)),
                             loadWidened<Sse2>(sampleAt(ref, refStride, x, top + y)));
            });
        }
    }
    meter.report(activity, ssd);
}

}  // namespace

const BlockStatistics ssdGrad16x16_sse2 = ssdGrad;
const EnergyActivity energyActivity8x8_sse2 = energyActivity<1>;
const EnergyActivity gradActivity_sse2 = energyActivity<kMacroblockBlocks>;

void diffGrad16x16_sse2(const uint8_t* first, int firstStride, const uint8_t* second, int secondStride,
                        uint32_t* gradient, int32_t* difference) {
    // Flipping the top bit turns unsigned bytes into signed ones and back, and keeps their distances.
    constexpr int kBias = 0x80;
    const Sse2 topBits = Sse2::splat8(kBias);
    const Sse2 allButLast = shiftBytesDown<1>(Sse2::splat8(UINT8_MAX));
    const VectorBlock<Sse2> subtrahend{first, firstStride};
    const VectorBlock<Sse2> minuend{second, secondStride};
    const auto biasedRow = [=](int y) {
        return subSatS8(minuend(0, y) ^ topBits, subtrahend(0, y) ^ topBits) ^ topBits;
    };

    VectorSad<Sse2> biasedSum;
    Sse2 halves = Sse2::zero();
    Sse2 above = biasedRow(0);
    for (int y = 0; y < kMacroblockSize; ++y) {
        const Sse2 row = biasedRow(y);
        biasedSum.add(row, Sse2::zero());
        halves = addSatS16(halves, sumAbsDiffU8(row, above));
        halves = addSatS16(halves, sumAbsDiffU8(row & allButLast, shiftBytesDown<1>(row)));
        above = row;
    }
    *gradient = sumLanes32(halves);
    *difference = static_cast<int32_t>(biasedSum.total()) - kBias * kMacroblockSamples;
}

}  // namespace qumo::encoder
