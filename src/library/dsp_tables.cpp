// The contents of the kernel tables that several folders fill.

#include "encoder_kernels/tables.h"
#include "framework/dct/idct.h"
#include "framework/dsp_table.h"
#include "h264/kernels/kernel_table.h"
#include "mpeg4/motion/qpel_kernels.h"

namespace qumo {

// The table starts out zeroed, and each installer adds its own kernels to it.
DecoderDspTable makeDecoderDspTable(CpuFlags flags) {
    DecoderDspTable table{};
    encoder::installFdctKernel(table, flags);
    installIdctKernels(table, flags);
    h264::installAvcKernels(table, flags);
    mpeg4::initQpelKernels(table, flags);
    return table;
}

// The table is built once, on the first call, and C++ makes that initialisation thread-safe. Later
// calls return the same object.
const DecoderDspTable& initDspTables() {
    encoder::encoderTables();
    static const DecoderDspTable table = makeDecoderDspTable(getCpuFlags());
    return table;
}

}  // namespace qumo
