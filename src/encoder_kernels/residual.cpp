#include "encoder_kernels/residual.h"

#include "encoder_kernels/residual_families.h"

namespace qumo::encoder {

const HpelPlane hpelPlaneH16_r0_generic = halfSamplePlane<SampleBlock, R0, HalfSampleMode::Horizontal>;
const HpelPlane hpelPlaneH16_r1_generic = halfSamplePlane<SampleBlock, R1, HalfSampleMode::Horizontal>;
const HpelPlane hpelPlaneV16_r0_generic = halfSamplePlane<SampleBlock, R0, HalfSampleMode::Vertical>;
const HpelPlane hpelPlaneV16_r1_generic = halfSamplePlane<SampleBlock, R1, HalfSampleMode::Vertical>;
const HpelPlane hpelPlaneHV16_r0_generic = halfSamplePlane<SampleBlock, R0, HalfSampleMode::Diagonal>;
const HpelPlane hpelPlaneHV16_r1_generic = halfSamplePlane<SampleBlock, R1, HalfSampleMode::Diagonal>;

const DiffHpel diffHpel8x8_r0_generic = diffHalfSamples<SampleBlock, 16, 8, R0>;
const DiffHpel diffHpel8x8_r1_generic = diffHalfSamples<SampleBlock, 16, 8, R1>;
const DiffHpel diffHpel8x8b_r0_generic = diffHalfSamples<SampleBlock, 8, 8, R0>;
const DiffHpel diffHpel8x8b_r1_generic = diffHalfSamples<SampleBlock, 8, 8, R1>;
const DiffHpel diffHpel8x4_r0_generic = diffHalfSamples<SampleBlock, 8, 4, R0>;
const DiffHpel diffHpel8x4_r1_generic = diffHalfSamples<SampleBlock, 8, 4, R1>;
const DiffAvg diffAvg8x8_r0_generic = diffAverage<SampleBlock, R0>;
const DiffAvg diffAvg8x8_r1_generic = diffAverage<SampleBlock, R1>;
const DiffAvg4 diffAvg4_8x8_r0_generic = diffAverage4<SampleBlock, R0>;
const DiffAvg4 diffAvg4_8x8_r1_generic = diffAverage4<SampleBlock, R1>;

const PredictDiffRows predictDiff8xH_r0_generic = predictDiffRows<SampleBlock, 8, R0>;
const PredictDiffRows predictDiff8xH_r1_generic = predictDiffRows<SampleBlock, 8, R1>;
const PredictDiff predictDiff16x8_r0_generic = predictDiff16x8<SampleBlock, R0>;
const PredictDiff predictDiff16x8_r1_generic = predictDiff16x8<SampleBlock, R1>;
const CopyDiffSad copyDiffSad8x8_generic = copyDiffSad<SampleSad>;

}  // namespace qumo::encoder
