// Everything that is known of one stream, grouped by who writes it. The older family uses the same record.
#pragma once

#include <cstdint>

#include "mpeg4/core/encoder_identity.h"
#include "mpeg4/core/geometry.h"
#include "mpeg4/core/macroblock.h"
#include "mpeg4/core/motion_state.h"
#include "mpeg4/core/output_state.h"
#include "mpeg4/core/profile_check.h"
#include "mpeg4/core/vol_header.h"
#include "mpeg4/core/vop_header.h"

namespace qumo::mpeg4 {

// How far the stream has come towards showing its references one picture late.
struct Reordering {
    bool bVopsSeen = false;
    bool refAfterBVops = false;
    bool justFlushed = false;
};

struct DecoderState {
    // The size last announced by a header or, in the older family, by the output format. Only the first becomes that
    // of the frame buffers.
    int width = 0;
    int height = 0;
    Geometry geometry;

    // The header parsers.
    EncoderIdentity encoder;
    VolHeader vol;
    VopHeader vop;
    VopTimes times;
    int32_t unsupportedReason = 0;  // UNSUPPORTED_ bits, of this chunk

    // The frame driver and the VOP loop.
    int32_t frameCounter = 0;  // stops at its largest value
    bool smoothPlayback = false;
    Reordering reordering;
    Planes decodePicture{};   // the slot being reconstructed
    Planes displayPicture{};  // the slot to show

    // The macroblock layers.
    Macroblock mb;
    MacroblockMaps maps;

    MotionState motion;
    OutputState output;
    ProfileCheck profile;

    bool usesGmc() const { return vop.vopCodingType == VopType::S && vol.spriteEnable == SpriteMode::Gmc; }
};

}  // namespace qumo::mpeg4
