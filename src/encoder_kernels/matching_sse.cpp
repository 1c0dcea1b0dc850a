// The SSE kernels of matching.h that are more than an instantiation.

#include "encoder_kernels/matching.h"
#include "encoder_kernels/vector_block.h"
#include "framework/simd/mmxext.h"

namespace qumo::encoder {
namespace {

using Block = VectorBlock<MmxExt>;
using enum HalfSampleMode;

// The entry point has chosen the mode already.
template <int Height, RoundingControl R, HalfSampleMode Mode>
uint32_t sadInMode(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int /*dx*/, int /*dy*/) {
    // Mode is a template argument, so each instantiation holds one prediction and does not branch
    // on the mode. The unused dx and dy keep the signature equal to HpelMetric, without which the
    // table could not hold these functions.
    return measureArea<VectorSad<MmxExt>>(kMacroblockSize, Height, Block{cur, curStride},
                                          halfSamples<Block, R, Mode>(ref, refStride));
}

constexpr HpelMetric sadHpel16x16_r1_f_sse = sadInMode<16, R1, Full>;
constexpr HpelMetric sadHpel16x16_r1_h_sse = sadInMode<16, R1, Horizontal>;
constexpr HpelMetric sadHpel16x16_r1_v_sse = sadInMode<16, R1, Vertical>;
constexpr HpelMetric sadHpel16x16_r1_hv_sse = sadInMode<16, R1, Diagonal>;
constexpr HpelMetric sadHpel16x16_r0_f_sse = sadInMode<16, R0, Full>;
constexpr HpelMetric sadHpel16x16_r0_h_sse = sadInMode<16, R0, Horizontal>;
constexpr HpelMetric sadHpel16x16_r0_v_sse = sadInMode<16, R0, Vertical>;
constexpr HpelMetric sadHpel16x16_r0_hv_sse = sadInMode<16, R0, Diagonal>;
constexpr HpelMetric sadHpel16x8_r1_f_sse = sadInMode<8, R1, Full>;
constexpr HpelMetric sadHpel16x8_r1_h_sse = sadInMode<8, R1, Horizontal>;
constexpr HpelMetric sadHpel16x8_r1_v_sse = sadInMode<8, R1, Vertical>;
constexpr HpelMetric sadHpel16x8_r1_hv_sse = sadInMode<8, R1, Diagonal>;
constexpr HpelMetric sadHpel16x8_r0_f_sse = sadInMode<8, R0, Full>;
constexpr HpelMetric sadHpel16x8_r0_h_sse = sadInMode<8, R0, Horizontal>;
constexpr HpelMetric sadHpel16x8_r0_v_sse = sadInMode<8, R0, Vertical>;
constexpr HpelMetric sadHpel16x8_r0_hv_sse = sadInMode<8, R0, Diagonal>;

constexpr int kModes = 4;

// A run for each entry point, in the order of the modes.
constexpr HpelMetric HpelSadModeTable[][kModes] = {
    {sadHpel16x16_r1_f_sse, sadHpel16x16_r1_h_sse, sadHpel16x16_r1_v_sse, sadHpel16x16_r1_hv_sse},
    {sadHpel16x16_r0_f_sse, sadHpel16x16_r0_h_sse, sadHpel16x16_r0_v_sse, sadHpel16x16_r0_hv_sse},
    {sadHpel16x8_r1_f_sse, sadHpel16x8_r1_h_sse, sadHpel16x8_r1_v_sse, sadHpel16x8_r1_hv_sse},
    {sadHpel16x8_r0_f_sse, sadHpel16x8_r0_h_sse, sadHpel16x8_r0_v_sse, sadHpel16x8_r0_hv_sse},
};

template <int Run>
uint32_t sadByMode(const uint8_t* cur, int curStride, const uint8_t* ref, int refStride, int dx, int dy) {
    // As an unsigned number a negative mode becomes a very large one, so the single comparison
    // below catches both ends of the range.
    const auto mode = static_cast<uint32_t>(halfSampleMode(dx, dy));
    // Mode 2 picks the vertical kernel of the run. Mode 4 or above picks entry 0, the full-sample
    // kernel, instead of reading past the run.
    return HpelSadModeTable[Run][mode < kModes ? mode : 0](cur, curStride, ref, refStride, dx, dy);
}

}  // namespace

// The numbers are rows of HpelSadModeTable, where R1 comes before R0 for each height. Reordering
// the rows alone would still compile but give a member the wrong rounding or height.
const HpelMetric sadHpel16x16_r1_sse = sadByMode<0>;
const HpelMetric sadHpel16x16_r0_sse = sadByMode<1>;
const HpelMetric sadHpel16x8_r1_sse = sadByMode<2>;
const HpelMetric sadHpel16x8_r0_sse = sadByMode<3>;

uint32_t sad16xNDword_sse(const uint8_t* cur, int curStride, const uint32_t* samples, int h) {
    const auto lowBytes = [=](int x, int y) {
        const auto pair = [=](int i) {
            // The mask must come before the packs, which saturate: a sample of 0x0145 would end as
            // 255, where its low byte is 0x45 = 69.
            return MmxExt::load(sampleAt(samples, kDwordSamplePitch, x + i, y)) & MmxExt::splat32(UINT8_MAX);
        };
        // Each load holds two samples, so four of them fill the eight bytes for columns x to x +
        // 7, in order.
        return packU8(packS16(pair(0), pair(2)), packS16(pair(4), pair(6)));
    };
    // A row adds at most 16 * 255 = 4080, so 16 rows stay exact at 65280 or less. With 17 rows a
    // sum of 69360 would come back as 3824.
    return measureArea<VectorSad<MmxExt, Past16Bits::Wraps>>(kMacroblockSize, h, Block{cur, curStride}, lowBytes);
}

}  // namespace qumo::encoder
