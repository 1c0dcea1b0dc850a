/*
 * Instantiates the filter template of the family header as the portable member.
 */
#include "encoder_kernels/interlace.h"

#include "encoder_kernels/interlace_family.h"

namespace qumo::encoder {

const InterlaceFilter interlaceFilter16_generic = interlaceFilter<SampleSad>;

}  // namespace qumo::encoder
