// The writers of the converter. Each serves one chunk.
#pragma once

#include "converter/frame_header.h"
#include "converter/macroblock_record.h"
#include "converter/stream_bit_writer.h"
#include "converter/stream_params.h"
#include "framework/memory.h"

namespace qumo::converter {

// The operations are called in this order. Those that return false have run out of memory.
class StreamWriter {
public:
    virtual ~StreamWriter() = default;

    [[nodiscard]] virtual bool BeginFrame(const StreamParams& params, const FrameHeader& header) = 0;

    // Only when the input has no MPEG-4 headers to copy.
    virtual void WriteHeader(StreamBitWriter& writer, const StreamParams& params, const FrameHeader& header) = 0;

    // Only for a coded VOP: every macroblock in raster order, then the end.
    [[nodiscard]] virtual bool WriteMacroblock(StreamBitWriter& writer, int x, int y,
                                               const MacroblockRecord& record) = 0;
    [[nodiscard]] virtual bool EndFrame(StreamBitWriter& writer) = 0;
};

// Null when memory runs out.
Owned<StreamWriter> createMP4Writer();
Owned<StreamWriter> createQM51Writer();

}  // namespace qumo::converter
