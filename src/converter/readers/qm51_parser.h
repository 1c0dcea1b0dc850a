// Reads QM51. The headers are MPEG-4's; the macroblocks are all decoded along with them, and then handed out.
#pragma once

#include "converter/qm51/qm51_frame.h"
#include "converter/readers/mp4_parser.h"

namespace qumo::converter {

class QM51Parser : public MP4Parser {
public:
    DecoderResult ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) override;
    bool ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) override;

private:
    DecoderResult readFrame(StreamBitReader& reader);
    bool readIntraMacroblockHeaders(StreamBitReader& reader);

    Qm51Frame frame_;
    size_t frameEndBits_ = 0;
};

}  // namespace qumo::converter
