/*
 * Builds the kernel table by starting from the portable set and overwriting entries for each
 * processor feature. The order of the tests matters, as a later one replaces what an earlier one
 * chose; entries that the SSE2 step does not touch keep their MMX or portable kernel.
 */
#include "postproc/kernels.h"

namespace qumo::postproc {

PostprocKernels makePostprocKernels(CpuFlags flags) {
    PostprocKernels kernels = {
        deblockMacroblock_generic, storeBlockActivity_generic, deringBlock8x8_generic, warmthInit_generic,
        warmthBlock16x16_generic,  warmthPlane_generic,        blendLogo16x16_generic, blendLogoRect_generic,
    };
    if (flags & CPU_MMX) {
        kernels.deblockMacroblock = deblockMacroblock_mmx;
        kernels.warmthInit = warmthInit_mmx;
        kernels.warmthBlock16x16 = warmthBlock16x16_mmx;
        kernels.warmthPlane = warmthPlane_mmx;
        kernels.blendLogo16x16 = blendLogo16x16_mmx;
        kernels.blendLogoRect = blendLogoRect_mmx;
    }
    if (flags & (CPU_MMXEXT | CPU_SSE)) {
        // The deringing chosen here ignores the grids, so callers must test this pointer before
        // measuring a block.
        kernels.storeBlockActivity = nullptr;
        kernels.deringBlock8x8 = deringBlock8x8_mmxext;
    }
    if (flags & CPU_SSE2) {
        kernels.deblockMacroblock = deblockMacroblock_sse2;
        kernels.deringBlock8x8 = deringBlock8x8_sse2;
        kernels.warmthBlock16x16 = warmthBlock16x16_sse2;
        kernels.warmthPlane = warmthPlane_sse2;
    }
    return kernels;
}

}  // namespace qumo::postproc
