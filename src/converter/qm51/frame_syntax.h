// The macroblock data of a QM51 VOP, in both directions: Channel is DecodingChannel or EncodingChannel.
//
//     I-VOP         mcbpc, cbpy and dquant of every macroblock in MPEG-4's codes; texture
//     P- or S-VOP   mode planes; motion vectors; texture
//
// Decoding fills a freshly allocated frame. Only decoding meets RESULT_INVALID, in damaged data.
#pragma once

#include "converter/qm51/channel.h"
#include "converter/qm51/qm51_frame.h"
#include "qumo/decoder.h"

namespace qumo::converter {

// Everything that MPEG-4 has in the header of a macroblock, but for ac_pred_flag.
template <class Channel>
void codeModePlanes(Channel& channel, Qm51Frame& frame);

// Gives each flag plane the seeds that code it in the fewest bits.
void chooseFlagPlaneSeeds(Qm51Frame& frame);

template <class Channel>
DecoderResult codeMotionVectors(Channel& channel, Qm51Frame& frame);

// The ac_pred flags and the events of all blocks.
template <class Channel>
DecoderResult codeTexture(Channel& channel, Qm51Frame& frame);

}  // namespace qumo::converter
