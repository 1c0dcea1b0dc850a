// Writes plain MPEG-4 Part 2: progressive, without video packets, the intra DC always in its own code.
#pragma once

#include "converter/writers/stream_writer.h"

namespace qumo::converter {

class MP4Writer : public StreamWriter {
public:
    bool BeginFrame(const StreamParams& params, const FrameHeader& header) override;

    // The VOP header, and a layer header before that of an I-VOP.
    void WriteHeader(StreamBitWriter& writer, const StreamParams& params, const FrameHeader& header) override;

    bool WriteMacroblock(StreamBitWriter& writer, int x, int y, const MacroblockRecord& record) override;
    bool EndFrame(StreamBitWriter& writer) override;

private:
    int fcodeForward_ = 1;
    VopType vopType_ = VopType::I;
};

}  // namespace qumo::converter
