/*
 * Builds the table of function pointers through which motion compensation and block reconstruction
 * reach their kernels. The portable set goes in first, and each installer for a newer instruction
 * set then overwrites the entries it has something better for. What an installer leaves alone
 * keeps its earlier value, so the order of the installers decides the result. The table is built
 * once per process and then shared read-only.
 */
#include "mpeg4/core/kernel_table.h"

#include "mpeg4/motion/block_kernels.h"
#include "mpeg4/motion/gmc_kernels.h"
#include "mpeg4/motion/halfpel_kernels.h"
#include "mpeg4/motion/qpel_block.h"

namespace qumo::mpeg4 {
namespace {

// The base that the other installers rely on: an entry that they skip must already hold a working
// kernel from here.
void installPortable(Mpeg4KernelTable& table) {
    table.gmcWarpChroma8x8 = gmcWarpChroma8x8_generic;
    table.gmcWarpLuma16x16 = gmcWarpLuma16x16_generic;
    table.gmcTranslateBlock = gmcTranslateBlock_generic;
    table.clearBlock = clearBlock_generic;
    table.addBlockClamped = addBlockClamped_generic;
    table.copyBlock8x8 = copyBlock8x8_generic;
    table.copyBlock16x16 = copyBlock16x16_generic;
    table.copyMacroblock16x16 = copyBlock16x16_generic;
    // The position within each set selects the interpolation: 0 copies, 1 is horizontal, 2
    // vertical and 3 both. The outer index is the rounding type. Swapping two entries would still
    // compile, as they share one signature.
    table.mcByRounding[0] = {
        .mc8x8 = {copyBlock8x8_generic, interpH8x8_r0_generic, interpV8x8_r0_generic, interpHV8x8_r0_generic},
        .mc16x16 = {copyBlock16x16_generic, interpH16x16_r0_generic, interpV16x16_r0_generic, interpHV16x16_r0_generic},
        .mc8x4 = {copyBlock8x4_generic, interpH8x4_r0_generic, interpV8x4_r0_generic, interpHV8x4_r0_generic},
        .mc16x8 = {copyBlock16x8_generic, interpH16x8_r0_generic, interpV16x8_r0_generic, interpHV16x8_r0_generic},
    };
    // Only the interpolations differ from the set above; a copy is the same under either rounding.
    table.mcByRounding[1] = {
        .mc8x8 = {copyBlock8x8_generic, interpH8x8_r1_generic, interpV8x8_r1_generic, interpHV8x8_r1_generic},
        .mc16x16 = {copyBlock16x16_generic, interpH16x16_r1_generic, interpV16x16_r1_generic, interpHV16x16_r1_generic},
        .mc8x4 = {copyBlock8x4_generic, interpH8x4_r1_generic, interpV8x4_r1_generic, interpHV8x4_r1_generic},
        .mc16x8 = {copyBlock16x8_generic, interpH16x8_r1_generic, interpV16x8_r1_generic, interpHV16x8_r1_generic},
    };
    table.interpolateQpel = interpolateQpel_generic;
    table.averageBidirMacroblock = averageBidirMacroblock_generic;
    // Keeps the pointer callable, so that callers need not ask whether MMX is in use.
    table.endSimd = noOperation;
}

// Leaves mc8x4, mc16x8, interpolateQpel and averageBidirMacroblock portable. That is why mc8x8 and
// mc16x16 are assigned singly here: assigning the whole set would clear the field sizes.
void installMmx(Mpeg4KernelTable& table) {
    table.gmcWarpChroma8x8 = gmcWarpChroma8x8_mmx;
    table.gmcWarpLuma16x16 = gmcWarpLuma16x16_mmx;
    table.gmcTranslateBlock = gmcTranslateBlock_mmx;
    table.clearBlock = clearBlock_mmx;
    table.addBlockClamped = addBlockClamped_mmx;
    table.copyBlock8x8 = copyBlock8x8_mmx;
    table.copyBlock16x16 = copyBlock16x16_mmx;
    table.copyMacroblock16x16 = copyBlock16x16_mmx;
    table.mcByRounding[0].mc8x8 = {copyBlock8x8_mmx, interpH8x8_r0_mmx, interpV8x8_r0_mmx, interpHV8x8_r0_mmx};
    table.mcByRounding[0].mc16x16 = {copyBlock16x16_mmx, interpH16x16_r0_mmx, interpV16x16_r0_mmx,
                                     interpHV16x16_r0_mmx};
    table.mcByRounding[1].mc8x8 = {copyBlock8x8_mmx, interpH8x8_r1_mmx, interpV8x8_r1_mmx, interpHV8x8_r1_mmx};
    table.mcByRounding[1].mc16x16 = {copyBlock16x16_mmx, interpH16x16_r1_mmx, interpV16x16_r1_mmx,
                                     interpHV16x16_r1_mmx};
    // Installed together with the first MMX kernels. The later installers do not touch it, so it
    // remains in force even when SSE2 replaces most of the others.
    table.endSimd = endSimd_mmx;
}

// Replaces single entries and leaves the rest of the MMX set standing, such as clearBlock and the
// 8x8 interpolation in both directions.
void installMmxExt(Mpeg4KernelTable& table) {
    table.gmcWarpChroma8x8 = gmcWarpChroma8x8_mmxext;
    table.gmcWarpLuma16x16 = gmcWarpLuma16x16_mmxext;
    table.gmcTranslateBlock = gmcTranslateBlock_mmxext;
    table.copyBlock16x16 = copyBlock16x16_mmxext;
    table.mcByRounding[0].mc8x8[1] = interpH8x8_r0_mmxext;
    table.mcByRounding[0].mc8x8[2] = interpV8x8_r0_mmxext;
    table.mcByRounding[0].mc16x16 = {copyBlock16x16_mmxext, interpH16x16_r0_mmxext, interpV16x16_r0_mmxext,
                                     interpHV16x16_r0_mmxext};
    // For rounding 1 only the copy is replaced; the three interpolations stay with MMX.
    table.mcByRounding[1].mc16x16[0] = copyBlock16x16_mmxext;
    table.averageBidirMacroblock = averageBidirMacroblock_mmxext;
}

void installSse2(Mpeg4KernelTable& table) {
    table.gmcWarpChroma8x8 = gmcWarpChroma8x8_sse2;
    table.gmcWarpLuma16x16 = gmcWarpLuma16x16_sse2;
    table.gmcTranslateBlock = gmcTranslateBlock_sse2;
    table.clearBlock = clearBlock_sse2;
    table.addBlockClamped = addBlockClamped_sse2;
    table.copyBlock8x8 = copyBlock8x8_sse2;
    table.copyBlock16x16 = copyBlock16x16_sse2;
    // Caches of this age hold a picture, and the output stage is about to read the macroblock.
    table.copyMacroblock16x16 = copyBlock16x16_sse2;
    table.mcByRounding[0] = {
        .mc8x8 = {copyBlock8x8_sse2, interpH8x8_r0_sse2, interpV8x8_r0_sse2, interpHV8x8_r0_sse2},
        .mc16x16 = {copyBlock16x16_sse2, interpH16x16_r0_sse2, interpV16x16_r0_sse2, interpHV16x16_r0_sse2},
        .mc8x4 = {copyBlock8x4_sse2, interpH8x4_r0_sse2, interpV8x4_r0_sse2, interpHV8x4_r0_sse2},
        .mc16x8 = {copyBlock16x8_sse2, interpH16x8_r0_sse2, interpV16x8_r0_sse2, interpHV16x8_r0_sse2},
    };
    table.mcByRounding[1] = {
        .mc8x8 = {copyBlock8x8_sse2, interpH8x8_r1_sse2, interpV8x8_r1_sse2, interpHV8x8_r1_sse2},
        .mc16x16 = {copyBlock16x16_sse2, interpH16x16_r1_sse2, interpV16x16_r1_sse2, interpHV16x16_r1_sse2},
        .mc8x4 = {copyBlock8x4_sse2, interpH8x4_r1_sse2, interpV8x4_r1_sse2, interpHV8x4_r1_sse2},
        .mc16x8 = {copyBlock16x8_sse2, interpH16x8_r1_sse2, interpV16x8_r1_sse2, interpHV16x8_r1_sse2},
    };
    table.interpolateQpel = interpolateQpel_sse2;
    table.averageBidirMacroblock = averageBidirMacroblock_sse2;
}

}  // namespace

// The installers must run from the oldest instruction set to the newest, since the last one to
// write an entry wins. With MMX, SSE and SSE2 set, for example, copyMacroblock16x16 is in turn the
// portable copy, the MMX copy, the streaming copy and finally the SSE2 copy.
Mpeg4KernelTable makeMpeg4KernelTable(CpuFlags flags) {
    Mpeg4KernelTable table{};
    installPortable(table);
    if (flags & CPU_MMX) installMmx(table);
    // SSE brought the same integer extensions to MMX, so either flag will do.
    if (flags & (CPU_MMXEXT | CPU_SSE)) installMmxExt(table);
    if (flags & CPU_SSE) table.copyMacroblock16x16 = copyMacroblock16x16_sse;
    if (flags & CPU_SSE2) installSse2(table);
    table.postproc = postproc::makePostprocKernels(flags);
    return table;
}

// The local static is built on the first call, and C++ guarantees that this happens once even if
// several threads arrive together. The CPU flags are read only then; later changes to them have no
// effect. The reference stays valid until the program exits.
const Mpeg4KernelTable& initKernelTable() {
    static const Mpeg4KernelTable table = makeMpeg4KernelTable(getCpuFlags());
    return table;
}

}  // namespace qumo::mpeg4
