// The members that need the integer instructions of SSE, which work on the MMX registers.

#include "encoder_kernels/simd_families.h"
#include "framework/simd/mmxext.h"

namespace qumo::encoder {
namespace {

using Block = VectorBlock<MmxExt>;
using ExactSad = VectorSad<MmxExt>;
using SaturatingSad = VectorSad<MmxExt, Past16Bits::Saturates>;
using WrappingSad = VectorSad<MmxExt, Past16Bits::Wraps>;

}  // namespace

// Only the members wrapped in thenEmms empty the MMX state. After the others, the caller has to do
// so before x87 code runs.
const Sad sad16x16_sse = thenEmms<match<ExactSad, 16, 16>>;
const Sad sad8x16_sse = thenEmms<match<ExactSad, 8, 16>>;
const Sad sad8x8_sse = thenEmms<match<ExactSad, 8, 8>>;
const Sad sad8x4_sse = thenEmms<match<ExactSad, 8, 4>>;
const Sad meSad16x16_sse = match<ExactSad, 16, 16>;
// An 8x8 SAD is at most 64 * 255 = 16320, so the saturating measure here and the wrapping one
// below give the exact sum.
const Sad meSad8x8_sse = match<SaturatingSad, 8, 8>;
const Sad sad8x8Loop_sse = match<WrappingSad, 8, 8>;
// The row count is open here, so saturation can show: 17 rows may differ by 69360, which is
// returned as 65535.
const SadRows meSad16xH_sse = matchRows<SaturatingSad, 16>;
const SadAvg sadAvg16xH_r0_sse = matchAverage<ExactSad, 16, R0>;
const SadAvg sadAvg16xH_r1_sse = matchAverage<ExactSad, 16, R1>;
// Eight columns add at most 2040 a row. At 32 rows that is 65280, still exact; at 33 rows a sum of
// 67320 would wrap to 1784.
const SadAvg sadAvg8xH_r0_sse = matchAverage<WrappingSad, 8, R0>;
const SadAvg sadAvg8xH_r1_sse = matchAverage<WrappingSad, 8, R1>;
const SadAvg4 sadAvg4_16xH_r0_sse = matchAverage4<ExactSad, R0>;
const SadAvg4 sadAvg4_16xH_r1_sse = matchAverage4<ExactSad, R1>;

const ValueMetric meanAbsDev256_sse = thenEmms<meanAbsDev<MmxExt>>;
const PairMetric sumAbsPair256_sse = sumAbsPair<MmxExt, 256>;
const PairMetric sumAbsPair384_sse = sumAbsPair<MmxExt, 384>;
// The sum of 256 samples is at most 65280, and with 128 added for rounding it divides to 255, so
// the mean stays a valid sample level.
const BlockStatistics meanDev16x16_sse = meanDeviation<ExactSad>;

BlockTransform* const fdct8x8_sse = fdct::transform<MmxExt>;
const QuantIntraH263 quantIntraH263_sse = quantIntraH263<MmxExt>;
const QuantInterH263 quantInterH263_sse = quantInterH263<MmxExt>;
const QuantInterH263 quantInterH263Dist_sse = quantInterH263Dist<MmxExt>;

const DiffHpel diffHpel8x8_r0_sse = diffHalfSamples<Block, 16, 8, R0>;
const DiffHpel diffHpel8x8_r1_sse = diffHalfSamples<Block, 16, 8, R1>;
const DiffHpel diffHpel8x8b_r0_sse = diffHalfSamples<Block, 8, 8, R0>;
const DiffHpel diffHpel8x8b_r1_sse = diffHalfSamples<Block, 8, 8, R1>;
const PredictDiffRows predictDiff8xH_r0_sse = predictDiffRows<Block, 8, R0>;
const PredictDiffRows predictDiff8xH_r1_sse = predictDiffRows<Block, 8, R1>;
const PredictDiff predictDiff16x8_r0_sse = predictDiff16x8<Block, R0>;
const PredictDiff predictDiff16x8_r1_sse = predictDiff16x8<Block, R1>;
const CopyDiffSad copyDiffSad8x8_sse = copyDiffSad<ExactSad>;
const GmcPredict gmcPredictWarped_sse = gmcPredictWarped<MmxExt>;
const GmcPredict gmcPredictTranslational_sse = gmcPredictTranslational<mpeg4::gmcTranslateBlock_mmxext, true>;
// The default int threshold is compared as signed, so a negative one averages each row below h,
// where the MMX member copies it. The averages round halves up, so the two members can also differ
// in the samples they write.
const InterlaceFilter interlaceFilter16_sse = interlaceFilter<ExactSad>;
const AverageCoefs avgCoefBlocks_sse = averageCoefs<MmxExt>;

}  // namespace qumo::encoder
