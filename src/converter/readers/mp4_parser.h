// Reads plain MPEG-4 Part 2. It refuses the macroblocks of a VOP with anything that QM51 cannot carry: interlace, data
// partitioning, video packets, or intra DCs among the coefficients.
#pragma once

#include "converter/readers/stream_parser.h"

namespace qumo::converter {

class MP4Parser : public StreamParser {
public:
    DecoderResult ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) override;
    bool ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) override;

private:
    bool readMacroblockHeader(StreamBitReader& reader, int x, int y, MacroblockRecord& record) const;
    bool readVectors(StreamBitReader& reader, MacroblockRecord& record) const;

    VopType vopType_ = VopType::I;
    int fcodeForward_ = 1;
    int resyncMarkerLength_ = 0;
    bool canCarry_ = false;
};

}  // namespace qumo::converter
