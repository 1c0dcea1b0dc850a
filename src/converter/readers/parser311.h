// Reads a picture of the older family, with that decoder's own syntax readers, and says it in MPEG-4's terms.
#pragma once

#include "converter/readers/mp4_predictor.h"
#include "converter/readers/stream_parser.h"
#include "family311/macroblock_header.h"

namespace qumo::converter {

// It refuses what MPEG-4 cannot say: quantiser 0, an inter level of 0, which the older family dequantises to a value
// of its own, and intra levels that predict too badly.
class Parser311 : public StreamParser {
public:
    DecoderResult ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) override;
    bool ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) override;

private:
    bool AllocateArrays(int mbColumns, int mbRows);
    bool readInterMacroblock(StreamBitReader& reader, int x, int y, int pattern, MacroblockRecord& record);
    bool readIntraMacroblock(StreamBitReader& reader, int x, int y, const family311::MacroblockHeader& mb,
                             MacroblockRecord& record);
    bool blockInter_311(StreamBitReader& reader, BlockEvents& events) const;
    bool blockIntra_311(StreamBitReader& reader, int x, int y, const family311::MacroblockHeader& mb, int block,
                        BlockEvents& events);

    family311::PictureHeader* picture_ = nullptr;  // the stream's, which the trailer changes
    mpeg4::MacroblockMaps maps_;                   // the older family's types, vectors and intra predictors
    Grid<uint8_t> codedPatterns_;

    // The older family's slices reset its predictors, but not those of the MPEG-4 that is written.
    MP4IntraPredictor intraPredictor_;
};

}  // namespace qumo::converter
