// The readers of the converter. Each serves one chunk.
#pragma once

#include "converter/frame_header.h"
#include "converter/macroblock_record.h"
#include "converter/stream_bit_reader.h"
#include "converter/stream_params.h"
#include "framework/memory.h"
#include "qumo/decoder.h"

namespace qumo::converter {

class StreamParser {
public:
    virtual ~StreamParser() = default;

    // Leaves `reader` at the end of the headers. RESULT_BAD_SIZE unless `params` then has a usable size.
    virtual DecoderResult ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) = 0;

    // For every macroblock in raster order, if the header has any to convert; `reader` ends up behind the last.
    // False for one that is damaged, or that a record cannot hold.
    [[nodiscard]] virtual bool ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) = 0;
};

// Null when memory runs out.
Owned<StreamParser> createMP4Parser();
Owned<StreamParser> createQM51Parser();
Owned<StreamParser> createParser311();

}  // namespace qumo::converter
