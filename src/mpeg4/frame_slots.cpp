#include "mpeg4/frame_slots.h"

#include <utility>

#include "mpeg4/output/output_stage.h"

namespace qumo::mpeg4 {
namespace {

// Nothing tells beforehand that such a stream has B-VOPs. The first one shows the newest reference again, and only
// from the second reference after it are references held back. I0 P3 B1 B2 P6 B4 B5 P9 shows 0 3 3 2 6 4 5 6.
bool plainStreamShowsNewestReference(Reordering& order, VopType type) {
    if (type == VopType::B) return !std::exchange(order.bVopsSeen, true);
    if (order.refAfterBVops) return true;
    order.refAfterBVops = order.bVopsSeen && type != VopType::I;
    return false;
}

// Here P- and S-VOPs are held back from the start, and in the "m" mode I-VOPs too once there have been B-VOPs.
bool markedStreamShowsNewestReference(Reordering& order, VopType type, bool modeM) {
    if (type == VopType::I) return modeM && order.bVopsSeen;
    if (type == VopType::B && modeM) order.bVopsSeen = true;
    return type != VopType::B;
}

}  // namespace

void selectFrameSlots(DecoderInstance& instance, bool preferDecodingOrder) {
    DecoderState& state = instance.state;
    const VopType type = state.vop.vopCodingType;
    state.displayPicture = state.decodePicture = type == VopType::B ? instance.slotA : instance.slotC;

    const bool marked = state.encoder.packedMode || state.encoder.userDataModeM;
    if (!marked && preferDecodingOrder) return;
    const bool showsNewestReference =
        marked ? markedStreamShowsNewestReference(state.reordering, type, state.encoder.userDataModeM)
               : plainStreamShowsNewestReference(state.reordering, type);
    if (showsNewestReference) state.displayPicture = instance.slotB;
    state.reordering.justFlushed = false;
}

void repeatLastFrame(DecoderInstance& instance) {
    // Frame buffers made for headers alone hold no picture of the stream yet.
    if (!instance.hasFrameBuffers() || instance.state.frameCounter == 0) return;
    const VopHeader& vop = instance.state.vop;
    const bool showsOlderReference = vop.vopCodingType == VopType::B && vop.prevRefCodingType != vop.lastCodedType;
    instance.state.displayPicture = showsOlderReference ? instance.slotC : instance.slotB;
    postprocessPictureThreaded(instance);
}

}  // namespace qumo::mpeg4
