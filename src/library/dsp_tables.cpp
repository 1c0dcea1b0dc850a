// The contents of the kernel tables that several folders fill.

#include "framework/dsp_table.h"

namespace qumo {

DecoderDspTable makeDecoderDspTable([[maybe_unused]] CpuFlags flags) {
    DecoderDspTable table{};
    return table;
}

const DecoderDspTable& initDspTables() {
    static const DecoderDspTable table = makeDecoderDspTable(getCpuFlags());
    return table;
}

}  // namespace qumo
