/*
 * Fills the tables of kernel pointers in layers. The portable kernels go into each slot first,
 * then one install function for each instruction set overwrites the slots it has something better
 * for, from MMX up to SSE3, so the last supported layer wins. Sets of partition kernels are static
 * objects that the tables only point to, which lets a table be returned and copied freely.
 * encoderTables keeps one result for the running processor, while installFdctKernel applies the
 * same layering to a single slot of the decoders' table.
 */
#include "encoder_kernels/tables.h"

#include "encoder_kernels/fdct.h"

namespace qumo::encoder {
namespace {

// From the largest shape to the smallest.
template <class Kernel>
PartitionSet<Kernel> partitionSet(std::initializer_list<Kernel> kernels) {
    // The slots in the order of the list: 0, 1, 4, 5, 7, 13 and 15. For 8x4, partitionIndex gives
    // 4 * (2 - 1) + (4 - 1) = 7.
    static constexpr int kIndices[] = {partitionIndex(16, 16), partitionIndex(16, 8), partitionIndex(8, 16),
                                       partitionIndex(8, 8),   partitionIndex(8, 4),  partitionIndex(4, 8),
                                       partitionIndex(4, 4)};
    // The braces null all 16 entries, so the nine without a shape stay null.
    PartitionSet<Kernel> set{};
    const int* index = kIndices;
    // Position alone ties a kernel to its shape. All have one type, so two in the wrong order
    // still compile. A list of more than seven would run past kIndices, and a shorter one leaves
    // the smallest shapes null.
    for (const Kernel kernel : kernels) set[*index++] = kernel;
    return set;
}

EncoderMetricTable portableMetrics() {
    // Static, because the returned table holds the address of the set and outlives this call.
    static const auto sads = partitionSet({sad16x16_generic, sad16x8_generic, sad8x16_generic, sad8x8_generic,
                                           sad8x4_generic, sad4x8_generic, sad4x4_generic});
    static const auto biSads = partitionSet({sadBi16x16_generic, sadBi16x8_generic, sadBi8x16_generic, sadBi8x8_generic,
                                             sadBi8x4_generic, sadBi4x8_generic, sadBi4x4_generic});
    // Filled by position, so the order must be that of EncoderMetricTable's members. Neighbours of
    // one type, such as ssdCoef16 and ssdCoef64, can be swapped without an error from the
    // compiler.
    return {maskWeights8x8_generic,
            dotWords64_generic,
            ssdCoef16_generic,
            ssdCoef64_generic,
            ssdCoef256_generic,
            energyCoef16_generic,
            energyCoef64_generic,
            sad16x16_generic,
            sadBi16x16_generic,
            meanAbsDev256_generic,
            ssdPix8x8_generic,
            ssdWeighted8x8_generic,
            &sads,
            &biSads};
}

// Also filled by position: a member added to EncoderDspTable needs its kernel at the same place
// here. One left out at the end becomes null without an error. Mind the pairs, for most put r1
// before r0, but sadAvg and predictDiff put r0 first. The slot meSad16x16 takes sad16x16_generic,
// the kernel that the metric table uses too.
EncoderDspTable portableDsp() {
    // clang-format off
    return {
        sadAvg16xH_r0_generic, sadAvg4_16xH_r0_generic, sadAvg16xH_r1_generic, sadAvg4_16xH_r1_generic,
        sadAvg8xH_r0_generic, sadAvg8xH_r1_generic, sumAbsPair256_generic, sumAbsPair384_generic, meSad8x8_generic,
        meSad16xH_generic, sad16x16_generic, sadHpel8x8_r1_generic, sadHpel8x8_r0_generic, sadHpel16x16_r1_generic,
        sadHpel16x16_r0_generic, sadHpel16x8_r1_generic, sadHpel16x8_r0_generic, ssdHpel16x16_r1_generic,
        ssdHpel16x16_r0_generic, ssdHpel16x8_r1_generic, ssdHpel16x8_r0_generic, ssdHpel8x8_r1_generic,
        ssdHpel8x8_r0_generic, meanDev16x16_generic, ssdGrad16x16_generic, ssdGrad8x8_generic, gradActivity_generic,
        energyActivity8x8_generic, hpelPlaneH16_r1_generic, hpelPlaneH16_r0_generic, hpelPlaneV16_r1_generic,
        hpelPlaneV16_r0_generic, hpelPlaneHV16_r1_generic, hpelPlaneHV16_r0_generic, quantIntraH263_generic,
        quantInterH263_generic, dequantIntraH263_generic, dequantInterH263_generic, quantInterH263Dist_generic,
        countNonZero64_generic, quantIntraMpeg_generic, quantInterMpeg_generic, dequantIntraMpeg_generic,
        dequantInterMpeg_generic, avgCoefBlocks_generic, diffHpel8x8_r1_generic, diffHpel8x8_r0_generic,
        diffHpel8x8b_r1_generic, diffHpel8x8b_r0_generic, diffHpel8x4_r1_generic, diffHpel8x4_r0_generic,
        diffAvg4_8x8_r1_generic, diffAvg4_8x8_r0_generic, diffAvg8x8_r1_generic, diffAvg8x8_r0_generic,
        interlaceFilter16_generic, subCoef4x4_generic, subCoef8x8_generic, addClampCoef4x4_generic, addBlock8x8_generic,
        putBlock8x8_generic, getBlock8x8_generic, copyDiffSad8x8_generic, predictDiff8xH_r0_generic,
        predictDiff8xH_r1_generic, predictDiff16x8_r0_generic, predictDiff16x8_r1_generic, gmcPredictWarped_generic,
        gmcPredictTranslational_generic,
    };
    // clang-format on
}

// Expects tables that are already filled, since it writes only the slots with an MMX kernel. The
// rest, such as the half-sample metrics and the MPEG quantisers, keep what they had.
void installMmx(EncoderMetricTable& metrics, EncoderDspTable& dsp) {
    metrics.maskWeights8x8 = maskWeights8x8_mmx;
    metrics.dotWords64 = dotWords64_mmx;
    metrics.ssdCoef16 = ssdCoef16_mmx;
    metrics.ssdCoef64 = ssdCoef64_mmx;
    metrics.ssdCoef256 = ssdCoef256_mmx;
    metrics.energyCoef16 = energyCoef16_mmx;
    // Changes this slot alone. The partition sets stay the portable ones, so at this level the
    // 16x16 entry of partitionSads is still sad16x16_generic.
    metrics.sad16x16 = sad16x16_mmx;
    metrics.ssdPix8x8 = ssdPix8x8_mmx;
    dsp.meSad8x8 = meSad8x8_mmx;
    dsp.meSad16xH = meSad16xH_mmx;
    dsp.meSad16x16 = meSad16x16_mmx;
    dsp.meanDev16x16 = meanDev16x16_mmx;
    dsp.quantIntraH263 = quantIntraH263_mmx;
    dsp.quantInterH263 = quantInterH263_mmx;
    dsp.dequantIntraH263 = dequantIntraH263_mmx;
    dsp.dequantInterH263 = dequantInterH263_mmx;
    dsp.interlaceFilter16 = interlaceFilter16_mmx;
    dsp.subCoef4x4 = subCoef4x4_mmx;
    dsp.subCoef8x8 = subCoef8x8_mmx;
    dsp.addClampCoef4x4 = addClampCoef4x4_mmx;
    dsp.addBlock8x8 = addBlock8x8_mmx;
    dsp.putBlock8x8 = putBlock8x8_mmx;
    dsp.getBlock8x8 = getBlock8x8_mmx;
    dsp.copyDiffSad8x8 = copyDiffSad8x8_mmx;
    dsp.gmcPredictWarped = gmcPredictWarped_mmx;
    dsp.gmcPredictTranslational = gmcPredictTranslational_mmx;
}

// Runs after installMmx, whose kernels it replaces where both have one, as in meSad8x8 and
// quantIntraH263. Slots it does not name, such as dequantIntraH263 and subCoef8x8, keep the MMX
// kernel.
void installSse(EncoderMetricTable& metrics, EncoderDspTable& dsp) {
    // The set is replaced as a whole, so shapes without an SSE kernel must be listed with their
    // portable one. partitionBiSads is left as it was.
    static const auto sads = partitionSet(
        {sad16x16_sse, sad16x8_generic, sad8x16_sse, sad8x8_sse, sad8x4_sse, sad4x8_generic, sad4x4_generic});
    metrics.partitionSads = &sads;
    metrics.sad16x16 = sad16x16_sse;
    metrics.meanAbsDev256 = meanAbsDev256_sse;
    dsp.sadAvg16xH_r0 = sadAvg16xH_r0_sse;
    dsp.sadAvg4_16xH_r0 = sadAvg4_16xH_r0_sse;
    dsp.sadAvg16xH_r1 = sadAvg16xH_r1_sse;
    dsp.sadAvg4_16xH_r1 = sadAvg4_16xH_r1_sse;
    dsp.sadAvg8xH_r0 = sadAvg8xH_r0_sse;
    dsp.sadAvg8xH_r1 = sadAvg8xH_r1_sse;
    // Results can depend on the processor from here on. If one pair adds up to 1 and the others to
    // 0, the portable kernel gives 1 / 2 = 0 and this one (1 + 1) >> 1 = 1.
    dsp.sumAbsPair256 = sumAbsPair256_sse;
    dsp.sumAbsPair384 = sumAbsPair384_sse;
    dsp.meSad8x8 = meSad8x8_sse;
    dsp.meSad16xH = meSad16xH_sse;
    dsp.meSad16x16 = meSad16x16_sse;
    dsp.sadHpel16x16_r1 = sadHpel16x16_r1_sse;
    dsp.sadHpel16x16_r0 = sadHpel16x16_r0_sse;
    dsp.sadHpel16x8_r1 = sadHpel16x8_r1_sse;
    dsp.sadHpel16x8_r0 = sadHpel16x8_r0_sse;
    dsp.meanDev16x16 = meanDev16x16_sse;
    dsp.quantIntraH263 = quantIntraH263_sse;
    dsp.quantInterH263 = quantInterH263_sse;
    dsp.quantInterH263Dist = quantInterH263Dist_sse;
    dsp.avgCoefBlocks = avgCoefBlocks_sse;
    dsp.diffHpel8x8_r1 = diffHpel8x8_r1_sse;
    dsp.diffHpel8x8_r0 = diffHpel8x8_r0_sse;
    dsp.diffHpel8x8b_r1 = diffHpel8x8b_r1_sse;
    dsp.diffHpel8x8b_r0 = diffHpel8x8b_r0_sse;
    dsp.interlaceFilter16 = interlaceFilter16_sse;
    dsp.copyDiffSad8x8 = copyDiffSad8x8_sse;
    dsp.predictDiff8xH_r0 = predictDiff8xH_r0_sse;
    dsp.predictDiff8xH_r1 = predictDiff8xH_r1_sse;
    dsp.predictDiff16x8_r0 = predictDiff16x8_r0_sse;
    dsp.predictDiff16x8_r1 = predictDiff16x8_r1_sse;
    dsp.gmcPredictWarped = gmcPredictWarped_sse;
    dsp.gmcPredictTranslational = gmcPredictTranslational_sse;
}

// Runs after installSse and leaves many of its choices in place: sadAvg4_16xH, sadHpel16x8 and
// meSad8x8 have no SSE2 kernel here.
void installSse2(EncoderMetricTable& metrics, EncoderDspTable& dsp) {
    // A mixture of three levels. The SSE kernels are named again because this set takes the place
    // of the one from installSse.
    static const auto sads = partitionSet(
        {sad16x16_sse2, sad16x8_sse2, sad8x16_sse, sad8x8_sse, sad8x4_sse, sad4x8_generic, sad4x4_generic});
    static const auto biSads = partitionSet({sadBi16x16_sse2, sadBi16x8_sse2, sadBi8x16_generic, sadBi8x8_generic,
                                             sadBi8x4_generic, sadBi4x8_generic, sadBi4x4_generic});
    metrics.partitionSads = &sads;
    metrics.partitionBiSads = &biSads;
    metrics.ssdCoef64 = ssdCoef64_sse2;
    metrics.energyCoef64 = energyCoef64_sse2;
    // Kept equal to the 16x16 entry of the set above, as sadBi16x16 is to that of biSads.
    metrics.sad16x16 = sad16x16_sse2;
    metrics.sadBi16x16 = sadBi16x16_sse2;
    dsp.sadAvg16xH_r0 = sadAvg16xH_r0_sse2;
    dsp.sadAvg16xH_r1 = sadAvg16xH_r1_sse2;
    dsp.meSad16xH = meSad16xH_sse2;
    dsp.meSad16x16 = meSad16x16_sse2;
    dsp.sadHpel8x8_r1 = sadHpel8x8_r1_sse2;
    dsp.sadHpel8x8_r0 = sadHpel8x8_r0_sse2;
    dsp.sadHpel16x16_r1 = sadHpel16x16_r1_sse2;
    dsp.sadHpel16x16_r0 = sadHpel16x16_r0_sse2;
    dsp.ssdHpel16x16_r1 = ssdHpel16x16_r1_sse2;
    dsp.ssdHpel16x16_r0 = ssdHpel16x16_r0_sse2;
    // ssdGrad8x8 has no counterpart in any layer, so it stays portable on every processor.
    dsp.ssdGrad16x16 = ssdGrad16x16_sse2;
    dsp.gradActivity = gradActivity_sse2;
    dsp.energyActivity8x8 = energyActivity8x8_sse2;
    dsp.hpelPlaneH16_r1 = hpelPlaneH16_r1_sse2;
    dsp.hpelPlaneH16_r0 = hpelPlaneH16_r0_sse2;
    dsp.hpelPlaneV16_r1 = hpelPlaneV16_r1_sse2;
    dsp.hpelPlaneV16_r0 = hpelPlaneV16_r0_sse2;
    dsp.hpelPlaneHV16_r1 = hpelPlaneHV16_r1_sse2;
    dsp.hpelPlaneHV16_r0 = hpelPlaneHV16_r0_sse2;
    dsp.quantIntraH263 = quantIntraH263_sse2;
    dsp.quantInterH263 = quantInterH263_sse2;
    dsp.dequantIntraH263 = dequantIntraH263_sse2;
    dsp.dequantInterH263 = dequantInterH263_sse2;
    dsp.quantInterH263Dist = quantInterH263Dist_sse2;
    dsp.countNonZero64 = countNonZero64_sse2;
    dsp.quantIntraMpeg = quantIntraMpeg_sse2;
    dsp.quantInterMpeg = quantInterMpeg_sse2;
    dsp.dequantIntraMpeg = dequantIntraMpeg_sse2;
    dsp.dequantInterMpeg = dequantInterMpeg_sse2;
    dsp.diffAvg8x8_r1 = diffAvg8x8_r1_sse2;
    dsp.diffAvg8x8_r0 = diffAvg8x8_r0_sse2;
    dsp.subCoef8x8 = subCoef8x8_sse2;
}

// Touches two slots only. The metric table is not passed, so its SADs remain those of the layers
// below.
void installSse3(EncoderDspTable& dsp) {
    dsp.sadHpel16x16_r1 = sadHpel16x16_r1_sse3;
    dsp.sadHpel16x16_r0 = sadHpel16x16_r0_sse3;
}

}  // namespace

// The order of the layers decides the outcome, because each overwrites the one before. With MMX,
// SSE and SSE2 set, meSad16x16 goes from the portable kernel through MMX and SSE to SSE2, while
// meSad8x8 stops at SSE. Each flag is tested by itself, so a level whose flag is missing is
// skipped even if a higher one is set. Flags of 0 give the portable tables.
EncoderTables makeEncoderTables(CpuFlags flags) {
    // packBits has a single faster member here, so it is chosen at once and no layer touches it
    // again.
    EncoderTables tables{flags & CPU_SSE ? packBits_sse : packBits_generic, portableMetrics(), portableDsp()};
    if (flags & CPU_MMX) installMmx(tables.metrics, tables.dsp);
    if (flags & CPU_SSE) installSse(tables.metrics, tables.dsp);
    if (flags & CPU_SSE2) installSse2(tables.metrics, tables.dsp);
    if (flags & CPU_SSE3) installSse3(tables.dsp);
    return tables;
}

const EncoderTables& encoderTables() {
    // The language runs this initialiser once and makes other threads wait for it. Afterwards the
    // tables are const, so they can be read without a lock, and the reference stays valid until
    // the program ends.
    static const EncoderTables tables = makeEncoderTables(getCpuFlags());
    return tables;
}

// Writes fdct8x8 and no other slot. It may be written up to four times on the way to the best
// level, so call this before other threads use the table. SSE3 adds nothing here, and such a
// processor ends with the SSE2 kernel if that flag is set too.
void installFdctKernel(DecoderDspTable& table, CpuFlags flags) {
    table.fdct8x8 = fdct8x8_generic;
    if (flags & CPU_MMX) table.fdct8x8 = fdct8x8_mmx;
    if (flags & CPU_SSE) table.fdct8x8 = fdct8x8_sse;
    if (flags & CPU_SSE2) table.fdct8x8 = fdct8x8_sse2;
}

}  // namespace qumo::encoder
