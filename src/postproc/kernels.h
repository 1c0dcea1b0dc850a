// The postprocessing kernels of a processor. All of them leave the MMX state empty.
#pragma once

#include "framework/cpu.h"
#include "postproc/deblock.h"
#include "postproc/dering.h"
#include "postproc/logo.h"
#include "postproc/warmth.h"

namespace qumo::postproc {

struct PostprocKernels {
    DeblockMacroblock* deblockMacroblock;
    StoreBlockActivity* storeBlockActivity;  // null where deringBlock8x8 needs no activities
    DeringBlock8x8* deringBlock8x8;
    WarmthInit* warmthInit;
    WarmthBlock16x16* warmthBlock16x16;
    WarmthPlane* warmthPlane;
    BlendLogo16x16* blendLogo16x16;
    BlendLogoRect* blendLogoRect;
};

PostprocKernels makePostprocKernels(CpuFlags flags);

}  // namespace qumo::postproc
