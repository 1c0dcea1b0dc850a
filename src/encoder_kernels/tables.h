// The encoder's kernels, chosen for a processor. No decoding path reads these tables.
//
// Kernels check no argument. A stride is in bytes and may be negative. An MMX or SSE member may leave the MMX state in
// use (see emptyMmxState), unless its header says that it empties it.
#pragma once

#include <array>

#include "encoder_kernels/bit_packer.h"
#include "encoder_kernels/global_motion.h"
#include "encoder_kernels/interlace.h"
#include "encoder_kernels/matching.h"
#include "encoder_kernels/quantisation.h"
#include "encoder_kernels/reconstruction.h"
#include "encoder_kernels/residual.h"
#include "encoder_kernels/statistics.h"
#include "framework/dsp_table.h"

namespace qumo::encoder {

// A kernel for each of H.264's partition shapes, at its partitionIndex. The other entries are null.
template <class Kernel>
using PartitionSet = std::array<Kernel, 16>;
using PartitionSadSet = PartitionSet<Sad>;
using PartitionBiSadSet = PartitionSet<SadBi>;

constexpr int partitionIndex(int width, int height) { return 4 * (16 / width - 1) + (16 / height - 1); }

struct EncoderMetricTable {
    MaskWeights maskWeights8x8;
    DotWords dotWords64;
    PairMetric ssdCoef16, ssdCoef64, ssdCoef256;
    ValueMetric energyCoef16, energyCoef64;
    Sad sad16x16;
    SadBi sadBi16x16;
    ValueMetric meanAbsDev256;
    SsdPix ssdPix8x8;
    SsdWeighted ssdWeighted8x8;

    const PartitionSadSet* partitionSads;
    const PartitionBiSadSet* partitionBiSads;
};

struct EncoderDspTable {
    SadAvg sadAvg16xH_r0;
    SadAvg4 sadAvg4_16xH_r0;
    SadAvg sadAvg16xH_r1;
    SadAvg4 sadAvg4_16xH_r1;
    SadAvg sadAvg8xH_r0, sadAvg8xH_r1;
    PairMetric sumAbsPair256, sumAbsPair384;
    Sad meSad8x8;
    SadRows meSad16xH;
    Sad meSad16x16;
    HpelMetric sadHpel8x8_r1, sadHpel8x8_r0, sadHpel16x16_r1, sadHpel16x16_r0, sadHpel16x8_r1, sadHpel16x8_r0,
        ssdHpel16x16_r1, ssdHpel16x16_r0, ssdHpel16x8_r1, ssdHpel16x8_r0, ssdHpel8x8_r1, ssdHpel8x8_r0;
    BlockStatistics meanDev16x16, ssdGrad16x16, ssdGrad8x8;
    EnergyActivity gradActivity, energyActivity8x8;
    HpelPlane hpelPlaneH16_r1, hpelPlaneH16_r0, hpelPlaneV16_r1, hpelPlaneV16_r0, hpelPlaneHV16_r1, hpelPlaneHV16_r0;
    QuantIntraH263 quantIntraH263;
    QuantInterH263 quantInterH263;
    DequantIntraH263 dequantIntraH263;
    DequantInterH263 dequantInterH263;
    QuantInterH263 quantInterH263Dist;
    CountNonZero countNonZero64;
    QuantIntraMpeg quantIntraMpeg;
    QuantInterMpeg quantInterMpeg;
    DequantIntraMpeg dequantIntraMpeg;
    DequantInterMpeg dequantInterMpeg;
    AverageCoefs avgCoefBlocks;
    DiffHpel diffHpel8x8_r1, diffHpel8x8_r0, diffHpel8x8b_r1, diffHpel8x8b_r0, diffHpel8x4_r1, diffHpel8x4_r0;
    DiffAvg4 diffAvg4_8x8_r1, diffAvg4_8x8_r0;
    DiffAvg diffAvg8x8_r1, diffAvg8x8_r0;
    InterlaceFilter interlaceFilter16;
    CombineCoefs subCoef4x4, subCoef8x8, addClampCoef4x4;
    StoreBlock addBlock8x8, putBlock8x8;
    GetBlock getBlock8x8;
    CopyDiffSad copyDiffSad8x8;
    PredictDiffRows predictDiff8xH_r0, predictDiff8xH_r1;
    PredictDiff predictDiff16x8_r0, predictDiff16x8_r1;
    GmcPredict gmcPredictWarped, gmcPredictTranslational;
};

struct EncoderTables {
    PackBits packBitsEntry;
    EncoderMetricTable metrics;
    EncoderDspTable dsp;
};

// The tables of any processor.
EncoderTables makeEncoderTables(CpuFlags flags);

// The tables of this processor, filled by the first call from whichever thread.
const EncoderTables& encoderTables();

// The one encoder kernel that stands in the decoders' table.
void installFdctKernel(DecoderDspTable& table, CpuFlags flags);

}  // namespace qumo::encoder
