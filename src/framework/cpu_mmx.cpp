/*
 * Clears the MMX state so that x87 floating-point code can follow.
 */
#include <mmintrin.h>

#include "framework/cpu.h"

namespace qumo {

void emptyMmxState() { _mm_empty(); }

}  // namespace qumo
