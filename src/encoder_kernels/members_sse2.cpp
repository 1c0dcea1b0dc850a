// The members that need SSE2. None of them touches an MMX register.

#include "encoder_kernels/simd_families.h"
#include "framework/simd/sse2.h"

namespace qumo::encoder {
namespace {

using Block = VectorBlock<Sse2>;
using NarrowBlock = VectorBlock<Sse2, kBlockSize>;
using ExactSad = VectorSad<Sse2>;
using WrappingSad = VectorSad<Sse2, Past16Bits::Wraps>;
using NarrowSad = VectorSad<Sse2, Past16Bits::Carries, kBlockSize>;

}  // namespace

// The kernel itself uses no MMX register. The wrapper is there because this group promises its
// callers an empty MMX state on return, whatever MMX code ran before.
const Sad sad16x16_sse2 = thenEmms<match<ExactSad, 16, 16>>;
const Sad sad16x8_sse2 = thenEmms<match<ExactSad, 16, 8>>;
// A full SSE2 register spans 16 samples, so the eight-wide members take the measure limited to
// kBlockSize columns. The full-width one would count the eight columns to the right as well.
const Sad sad8x16_sse2 = thenEmms<match<NarrowSad, 8, 16>>;
const Sad sad8x8_sse2 = thenEmms<match<NarrowSad, 8, 8>>;
const Sad sad8x4_sse2 = thenEmms<match<NarrowSad, 8, 4>>;
const Sad meSad16x16_sse2 = match<ExactSad, 16, 16>;
// Eight columns of 16 rows add up to at most 32640, so wrapping cannot show at this size.
const Sad sad16x16Loop_sse2 = match<WrappingSad, 16, 16>;
// Each half of the row wraps on its own, which is possible from 33 rows on: 33 * 2040 = 67320. The
// SSE member stops at 65535 instead, so the two can disagree on tall blocks.
const SadRows meSad16xH_sse2 = matchRows<WrappingSad, 16>;
const SadBi sadBi16x16_sse2 = thenEmms<matchBi<ExactSad, 16, 16>>;
const SadBi sadBi16x8_sse2 = thenEmms<matchBi<ExactSad, 16, 8>>;
const SadBi sadBi8x16_sse2 = thenEmms<matchBi<NarrowSad, 8, 16>>;
const SadBi sadBi8x8_sse2 = thenEmms<matchBi<NarrowSad, 8, 8>>;
const SadBi sadBi8x4_sse2 = thenEmms<matchBi<NarrowSad, 8, 4>>;
const SadAvg sadAvg16xH_r0_sse2 = matchAverage<WrappingSad, 16, R0>;
const SadAvg sadAvg16xH_r1_sse2 = matchAverage<WrappingSad, 16, R1>;
// A mode outside 0 to 3 becomes the diagonal one here, unlike in the portable 8x8 metrics, which
// return 0 for it.
const HpelMetric sadHpel8x8_r0_sse2 = matchHalfSamples<NarrowSad, 8, 8, R0, OtherModes::Diagonal>;
const HpelMetric sadHpel8x8_r1_sse2 = matchHalfSamples<NarrowSad, 8, 8, R1, OtherModes::Diagonal>;
// The default, Full, makes an outside mode measure the full-sample position, as the portable
// 16-wide metrics do.
const HpelMetric sadHpel16x16_r0_sse2 = matchHalfSamples<ExactSad, 16, 16, R0>;
const HpelMetric sadHpel16x16_r1_sse2 = matchHalfSamples<ExactSad, 16, 16, R1>;
const HpelMetric ssdHpel16x16_r0_sse2 = matchHalfSamples<VectorSsd<Sse2>, 16, 16, R0>;
const HpelMetric ssdHpel16x16_r1_sse2 = matchHalfSamples<VectorSsd<Sse2>, 16, 16, R1>;

// A difference of 256 squares to 65536, which no longer fits 16 bits. The MMX member of this size
// is built with Low16Bits, so keep the policies apart when comparing results.
const PairMetric ssdCoef64_sse2 = ssdCoef<Sse2, 64, Squares::Whole>;
const ValueMetric energyCoef64_sse2 = energyCoef<Sse2, 64, Squares::Whole>;

BlockTransform* const fdct8x8_sse2 = fdct::transform<Sse2>;
const QuantIntraH263 quantIntraH263_sse2 = quantIntraH263<Sse2>;
const QuantInterH263 quantInterH263_sse2 = quantInterH263<Sse2>;
// Built from another template than the SSE member, so a change to quantInterH263Dist alone does
// not reach this one.
const QuantInterH263 quantInterH263Dist_sse2 = quantInterH263DistOwnBias<Sse2>;
const DequantIntraH263 dequantIntraH263_sse2 = dequantIntraH263<Sse2>;
const DequantInterH263 dequantInterH263_sse2 = dequantInterH263<Sse2>;
const CountNonZero countNonZero64_sse2 = countNonZero<Sse2>;
const QuantIntraMpeg quantIntraMpeg_sse2 = quantIntraMpeg<Sse2>;
const QuantInterMpeg quantInterMpeg_sse2 = quantInterMpeg<Sse2>;
const DequantIntraMpeg dequantIntraMpeg_sse2 = dequantIntraMpeg<Sse2>;
const DequantInterMpeg dequantInterMpeg_sse2 = dequantInterMpeg<Sse2>;

// The direction is a template argument, so each plane member has a single mode and needs no
// fallback for others.
const HpelPlane hpelPlaneH16_r0_sse2 = halfSamplePlane<Block, R0, HalfSampleMode::Horizontal>;
const HpelPlane hpelPlaneH16_r1_sse2 = halfSamplePlane<Block, R1, HalfSampleMode::Horizontal>;
const HpelPlane hpelPlaneV16_r0_sse2 = halfSamplePlane<Block, R0, HalfSampleMode::Vertical>;
const HpelPlane hpelPlaneV16_r1_sse2 = halfSamplePlane<Block, R1, HalfSampleMode::Vertical>;
const HpelPlane hpelPlaneHV16_r0_sse2 = halfSamplePlane<Block, R0, HalfSampleMode::Diagonal>;
const HpelPlane hpelPlaneHV16_r1_sse2 = halfSamplePlane<Block, R1, HalfSampleMode::Diagonal>;
const DiffAvg diffAvg8x8_r0_sse2 = diffAverage<NarrowBlock, R0>;
const DiffAvg diffAvg8x8_r1_sse2 = diffAverage<NarrowBlock, R1>;
const CombineCoefs subCoef8x8_sse2 = thenEmms<subCoefs<Sse2, 64>>;

}  // namespace qumo::encoder
