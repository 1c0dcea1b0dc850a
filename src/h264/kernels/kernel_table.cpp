/*
 * Fills the function tables through which the decoder reaches its kernels. makeAvcKernelTable
 * returns a whole table by value, starting from one of two constant tables, while
 * installAvcKernels writes into a table that the caller owns and leaves its other entries alone.
 * Both choose by the processor's flags.
 */
#include "h264/kernels/kernel_table.h"

#include "h264/kernels/intra_prediction.h"

namespace qumo::h264 {
namespace {

constexpr AvcKernelTable kPortableKernels = {
    .predictLuma = {avcPredictLuma4_generic, avcPredictLuma8_generic, avcPredictLuma16_generic},
    .predictChroma = {avcPredictChroma2_generic, avcPredictChroma4_generic, avcPredictChroma8_generic},
    .addResidual = avcAddResidual_generic,
    .addDc = avcAddDc_generic,
    .lumaEdge = {avcLumaEdgeV_generic, avcLumaEdgeH_generic},
    .strongLumaEdge = {avcStrongLumaEdgeV_generic, avcStrongLumaEdgeH_generic},
    .chromaEdge = {avcChromaEdgeV_generic, avcChromaEdgeH_generic},
    .strongChromaEdge = {avcStrongChromaEdgeV_generic, avcStrongChromaEdgeH_generic},
};

// The chroma predictor for blocks 2 samples wide stays the portable one; every other entry is an
// SSE2 kernel.
constexpr AvcKernelTable kSse2Kernels = {
    .predictLuma = {avcPredictLuma4_sse2, avcPredictLuma8_sse2, avcPredictLuma16_sse2},
    .predictChroma = {avcPredictChroma2_generic, avcPredictChroma4_sse2, avcPredictChroma8_sse2},
    .addResidual = avcAddResidual_sse2,
    .addDc = avcAddDc_sse2,
    .lumaEdge = {avcLumaEdgeV_sse2, avcLumaEdgeH_sse2},
    .strongLumaEdge = {avcStrongLumaEdgeV_sse2, avcStrongLumaEdgeH_sse2},
    .chromaEdge = {avcChromaEdgeV_sse2, avcChromaEdgeH_sse2},
    .strongChromaEdge = {avcStrongChromaEdgeV_sse2, avcStrongChromaEdgeH_sse2},
};

}  // namespace

AvcKernelTable makeAvcKernelTable(CpuFlags flags) {
    // SSE2 is tested first, since a processor that has it has SSE too and would otherwise get the
    // smaller set below.
    if (flags & CPU_SSE2) return kSse2Kernels;
    AvcKernelTable table = kPortableKernels;
    if (flags & CPU_SSE) table.addResidual = avcAddResidual_sse;
    return table;
}

void installAvcKernels(DecoderDspTable& table, CpuFlags flags) {
    const bool sse = (flags & CPU_SSE) != 0;
    table.avcForward4x4 = sse ? avcForward4x4_sse : avcForward4x4_generic;
    table.avcInverse4x4 = sse ? avcInverse4x4_sse : avcInverse4x4_generic;
    table.avcQuant4x4 = sse ? avcQuant4x4_sse : avcQuant4x4_generic;
    // The index is the mode number, and all entries share one type, so the compiler can't catch a
    // wrong order. Vertical is 0 and DC is 2 here, but for chroma below DC is 0 and vertical is 2.
    table.avcIntra16x16 = {avcIntra16x16Vertical_generic, avcIntra16x16Horizontal_generic, avcIntra16x16Dc_generic,
                           avcIntra16x16Plane_generic};
    table.avcIntraChroma = {avcIntraChromaDc_generic, avcIntraChromaHorizontal_generic, avcIntraChromaVertical_generic,
                            avcIntraChromaPlane_generic};
    table.avcIntra4x4 = {
        avcIntra4x4Vertical_generic,         avcIntra4x4Horizontal_generic,        avcIntra4x4Dc_generic,
        avcIntra4x4DiagonalDownLeft_generic, avcIntra4x4DiagonalDownRight_generic, avcIntra4x4VerticalRight_generic,
        avcIntra4x4HorizontalDown_generic,   avcIntra4x4VerticalLeft_generic,      avcIntra4x4HorizontalUp_generic};
}

}  // namespace qumo::h264
