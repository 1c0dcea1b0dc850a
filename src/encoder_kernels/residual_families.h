// The families of residual.h, at any instruction level. Only the planes take blocks of more than 8 samples a step.
#pragma once

#include "encoder_kernels/residual.h"
#include "encoder_kernels/sample_block.h"

namespace qumo::encoder {
namespace {

// The last store ends 271 bytes into `dst` for Horizontal (15 * 17 + 16), 272 for Vertical (16 *
// 16 + 16) and 288 for Diagonal (16 * 17 + 16). Where the pitch is 17, the last byte of a row is
// not written.
template <class Block, RoundingControl R, HalfSampleMode Mode>
void halfSamplePlane(const uint8_t* src, int srcStride, uint8_t* dst) {
    constexpr int kPitch = kMacroblockSize + (Mode == HalfSampleMode::Vertical ? 0 : 1);
    constexpr int kRows = kMacroblockSize + (Mode == HalfSampleMode::Horizontal ? 0 : 1);
    const auto plane = halfSamples<Block, R, Mode>(src, srcStride);
    forArea<Block>(kMacroblockSize, kRows, [=](int x, int y) { Block::store(dst + y * kPitch + x, plane(x, y)); });
}

// Each eight columns go to a block of their own in `out`. Any height but a block's is a field's.
template <int Width, class Block, class Prediction>
[[gnu::always_inline]] inline void subtractPrediction(Block cur, Prediction prediction, int height, int16_t* out) {
    // A wider step would run over the eight columns of one block into the next row of `out`.
    static_assert(Block::kStep <= kBlockSize);
    // With a height of 4 the rows start at 0, 16, 32 and 48, so a field still stays inside its
    // block's 64 values and the next block starts at 64 as usual.
    const int pitch = height == kBlockSize ? kBlockSize : 2 * kBlockSize;
    for (int left = 0; left < Width; left += kBlockSize, out += kBlockValues) {
        forArea<Block>(kBlockSize, height, [&](int x, int y) {
            // `x` restarts at 0 for each block, so `left` is added on the sample side only; `out`
            // has already moved on by a block.
            Block::storeDifference(out + y * pitch + x, cur(left + x, y), prediction(left + x, y));
        });
    }
}

// The same prediction, which also stores each value that is taken from it.
template <class Block, class Prediction>
auto storedTo(uint8_t* pred, int stride, Prediction prediction) {
    // Storing is a side effect of asking for a value, so `pred` is filled only at the positions
    // that the caller visits. The capture by value lets the lambda outlive this call.
    return [=](int x, int y) {
        const auto value = prediction(x, y);
        Block::store(sampleAt(pred, stride, x, y), value);
        return value;
    };
}

template <class Block, int Width, int Height, RoundingControl R>
void diffHalfSamples(const uint8_t* ref, int refStride, const uint8_t* cur, int curStride, int16_t* out, int dx,
                     int dy) {
    // The lambda is generic because the prediction's type depends on the mode chosen at run time;
    // the subtraction is compiled for each type, with no test of the mode inside its loops.
    withHalfSamples<Block, R>(ref, refStride, halfSampleMode(dx, dy), [=](auto prediction) {
        subtractPrediction<Width>(Block{cur, curStride}, prediction, Height, out);
    });
}

template <class Block, RoundingControl R>
void diffAverage(const uint8_t* a, int aStride, const uint8_t* b, int bStride, const uint8_t* cur, int curStride,
                 int16_t* out) {
    // Each source keeps its own stride, so the two predictions may come from different planes.
    const auto average = averageOf<R>(Block{a, aStride}, Block{b, bStride});
    subtractPrediction<kBlockSize>(Block{cur, curStride}, average, kBlockSize, out);
}

template <class Block, RoundingControl R>
void diffAverage4(const uint8_t* a, int aStride, const uint8_t* b, int bStride, const uint8_t* c, int cStride,
                  const uint8_t* d, int dStride, const uint8_t* cur, int curStride, int16_t* out) {
    const auto average = averageOf<R>(Block{a, aStride}, Block{b, bStride}, Block{c, cStride}, Block{d, dStride});
    subtractPrediction<kBlockSize>(Block{cur, curStride}, average, kBlockSize, out);
}

template <class Block, int Width, RoundingControl R>
void predictDiffRows(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride, int curStride,
                     int dx, int dy, int h) {
    withHalfSamples<Block, R>(ref, refStride, halfSampleMode(dx, dy), [=](auto prediction) {
        // `pred` shares `refStride` because the signature has no stride of its own for it. Any `h`
        // other than 8 also spreads the differences over alternate rows.
        subtractPrediction<Width>(Block{cur, curStride}, storedTo<Block>(pred, refStride, prediction), h, out);
    });
}

template <class Block, RoundingControl R>
void predictDiff16x8(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride, int curStride,
                     int dx, int dy) {
    predictDiffRows<Block, kMacroblockSize, R>(ref, pred, cur, out, refStride, curStride, dx, dy, kBlockSize);
}

template <class Measure, class Block = typename Measure::Block>
uint32_t copyDiffSad(const uint8_t* ref, uint8_t* pred, const uint8_t* cur, int16_t* out, int refStride, int predStride,
                     int curStride) {
    const Block current{cur, curStride};
    const Block reference{ref, refStride};
    // The SAD is taken before anything is written to `pred`. The reference block can itself be
    // called with a position, so it serves directly as the prediction in both passes.
    const uint32_t sad = measureArea<Measure>(kBlockSize, kBlockSize, current, reference);
    subtractPrediction<kBlockSize>(current, storedTo<Block>(pred, predStride, reference), kBlockSize, out);
    return sad;
}

}  // namespace
}  // namespace qumo::encoder
