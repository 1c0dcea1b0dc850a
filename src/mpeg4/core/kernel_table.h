// The pixel kernels of the MPEG-4 core, chosen once for the processor.
#pragma once

#include <array>
#include <cstdint>

#include "framework/cpu.h"
#include "mpeg4/core/gmc_warp_params.h"
#include "postproc/kernels.h"

namespace qumo::mpeg4 {

// Copies a block, or interpolates it half a sample to the right (H), down (V) or both, reading that much further.
using McKernel = void(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride);

struct QpelBlock {
    int width, height;  // 16x16, 16x8 or 8x8
    int fx, fy;         // in quarter samples, not both 0
    int rounding;
};

// The filter mirrors the block at its edges, so it reads one more column only when fx is not 0, and one more row
// only when fy is not 0.
using QpelBlockKernel = void(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, const QpelBlock& block);

// What is the same for all globally warped blocks of a plane.
struct GmcWarp {
    const GmcWarpParams* params;
    int accuracy;
    int rounding;
    int width, height;  // whole-sample positions are kept between the border's outer edge and these
};

// Writes the block at (x, y) of the plane `dst`, from the plane `ref`. Both are origins of planes with `stride`.
using GmcWarpKernel = void(const uint8_t* ref, uint8_t* dst, int stride, int x, int y, const GmcWarp& warp);

// An 8x8 block from 9x9 samples, at a fraction in 1/16 sample.
using GmcTranslateKernel = void(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int fx, int fy,
                                int rounding);

using ClearBlockKernel = void(int16_t* block);

// Adds an 8x8 residual to the samples at `dst`.
using AddBlockKernel = void(const int16_t* block, uint8_t* dst, int stride);

// Y, U and V.
using PlaneTriple = uint8_t* const*;

// One prediction of a bidirectional macroblock: its Y, U and V blocks, in a buffer of its own or in place in a
// reference. U and V share a stride.
struct BidirPrediction {
    std::array<const uint8_t*, 3> blocks;
    int lumaStride, chromaStride;
};

// Writes the rounded mean of two predictions to a macroblock of `picture`.
using AverageBidirKernel = void(const BidirPrediction& first, const BidirPrediction& second, int mbX, int mbY,
                                PlaneTriple picture, int lumaStride);

// Hands the MMX registers back to floating-point code.
using EndSimdKernel = void();

// Copy, H, V and HV: the index is (x & 1) + 2 * (y & 1) of a half-sample position.
using McKernelSet = std::array<McKernel*, 4>;

// The half-sample kernels of one rounding type. The flat blocks are those of field prediction.
struct HalfpelKernels {
    McKernelSet mc8x8, mc16x16, mc8x4, mc16x8;
};

// An MMX kernel may leave the MMX state in use until endSimd.
struct Mpeg4KernelTable {
    GmcWarpKernel* gmcWarpChroma8x8;
    GmcWarpKernel* gmcWarpLuma16x16;
    GmcTranslateKernel* gmcTranslateBlock;
    ClearBlockKernel* clearBlock;
    AddBlockKernel* addBlockClamped;

    McKernel* copyBlock8x8;
    McKernel* copyBlock16x16;
    McKernel* copyMacroblock16x16;  // for a macroblock that is taken over unchanged
    std::array<HalfpelKernels, 2> mcByRounding;
    QpelBlockKernel* interpolateQpel;
    AverageBidirKernel* averageBidirMacroblock;

    EndSimdKernel* endSimd;

    postproc::PostprocKernels postproc;
};

// Both are defined in motion/, with the kernels.

// The table of any processor.
Mpeg4KernelTable makeMpeg4KernelTable(CpuFlags flags);

// The table of this processor. The first call, from whichever thread, fills it.
const Mpeg4KernelTable& initKernelTable();

}  // namespace qumo::mpeg4
