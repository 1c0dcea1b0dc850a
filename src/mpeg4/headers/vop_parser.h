// The headers of a VOP and of the video packets in it.
#pragma once

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"
#include "mpeg4/headers/header_result.h"

namespace qumo::mpeg4 {

HeaderResult parseVopHeader(Mpeg4BitReader& reader, DecoderState& state);

struct VideoPacketHeader {
    int macroblockNumber;  // as sent: it may lie beyond the picture
    bool contradictsVop;   // its extension does; the rest of it is then left unread
};

// Stuffing and a resync marker must come next.
VideoPacketHeader parseVideoPacketHeader(Mpeg4BitReader& reader, DecoderState& state);

}  // namespace qumo::mpeg4
