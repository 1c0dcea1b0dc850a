// Writes QM51: MPEG-4's headers, and then, once it has seen them all, the macroblocks of the VOP.
#pragma once

#include "converter/qm51/qm51_frame.h"
#include "converter/writers/frame_statistics.h"
#include "converter/writers/mp4_writer.h"

namespace qumo::converter {

class QM51Writer : public MP4Writer {
public:
    bool BeginFrame(const StreamParams& params, const FrameHeader& header) override;
    bool WriteMacroblock(StreamBitWriter& writer, int x, int y, const MacroblockRecord& record) override;
    bool EndFrame(StreamBitWriter& writer) override;

private:
    void WriteIntraMacroblockHeader(StreamBitWriter& writer, int x, int y) const;

    Qm51Frame frame_;
    FrameStatistics statistics_;
};

}  // namespace qumo::converter
