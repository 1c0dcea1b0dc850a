/*
 * Instantiates the range-based deringing for MmxExt, leaving the grids untouched.
 */
#include "framework/simd/mmxext.h"
#include "postproc/dering_simd.h"

namespace qumo::postproc {

void deringBlock8x8_mmxext(DeringGrids& /*grids*/, const DeringBlock& block) { deringBlock8x8<MmxExt>(block); }

}  // namespace qumo::postproc
