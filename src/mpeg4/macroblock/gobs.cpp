// The groups of blocks of a short-header picture, and their macroblocks.

#include "mpeg4/macroblock/macroblock_steps.h"
#include "mpeg4/macroblock/motion_vectors.h"
#include "mpeg4/macroblock/packets.h"
#include "mpeg4/motion/global_motion.h"
#include "mpeg4/motion/prediction.h"

namespace qumo::mpeg4 {
namespace {

constexpr int kGobNumberBits = 5;

// Decodes a macroblock or skips stuffing. False when neither can be read; blocks that fail are passed over.
bool decodeMacroblockShortHeader(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    Mpeg4BitReader& reader = instance.reader;
    const bool predicted = state.vop.vopCodingType == VopType::P;
    const auto mcbpc = !predicted         ? readMcbpcI(reader)
                       : reader.getFlag() ? Mcbpc{MbType::NotCoded, 0}
                                          : readMcbpcP(reader);
    if (!mcbpc) return false;
    if (mcbpc->type == MbType::Stuffing) return true;
    recordMacroblock(state, mcbpc->type);

    if (mcbpc->type == MbType::NotCoded) {
        gmcPredictMacroblockStatic(instance);
    } else {
        const int cbp = readCbp(reader, *mcbpc);
        readDquant(reader, state.vop, mcbpc->type);
        if (isIntra(mcbpc->type)) {
            for (int block = 0; block < kBlocksPerMacroblock; ++block) {
                decodeBlockIntraShortHeader(instance, block, isCoded(cbp, block));
            }
        } else {
            if (!decodeMotionVectorsP(reader, state)) return false;
            predictMacroblockP(instance);
            decodeResidualRegardless(instance, cbp, true);
        }
    }
    finishReferenceMacroblock(instance);
    return true;
}

// The header is optional, and stuffing may align it.
void readGobHeader(Mpeg4BitReader& reader, DecoderState& state) {
    Mpeg4BitReader ahead = reader;
    if (!nextIs(ahead, kGobResyncMarker)) ahead.alignToByte();
    if (!accept(ahead, kGobResyncMarker)) return;
    reader = ahead;
    reader.skip(kGobNumberBits + 2);  // gob_number, gob_frame_id
    state.vop.quantiser = readQuantiser(reader);
    state.mb.gobHeaderRow = state.mb.y;
}

bool decodeGob(DecoderInstance& instance, int gobNumber) {
    DecoderState& state = instance.state;

    // A later picture may announce more macroblocks than the frame buffers have.
    const int first = gobNumber * state.vol.numMacroblocksInGob;
    const int end = std::min(first + state.vol.numMacroblocksInGob, state.geometry.mbCount);
    if (first >= end) return true;

    moveToMacroblock(state, first);
    if (gobNumber != 0) readGobHeader(instance.reader, state);
    while (state.mb.index < end) {
        if (!decodeMacroblockShortHeader(instance)) return false;
    }
    return true;
}

// Stops before the header of a later group and returns its number; without one, the number of groups.
int findLaterGob(Mpeg4BitReader& reader, int gobNumber, int gobCount) {
    for (; reader.bitsLeft() > 0; reader.skip(1)) {
        Mpeg4BitReader ahead = reader;
        if (!accept(ahead, kGobResyncMarker)) continue;
        const int number = readInt(ahead, kGobNumberBits);
        if (number > gobNumber && number < gobCount) return number;
    }
    return gobCount;
}

}  // namespace

void decodeGobs(DecoderInstance& instance) {
    const int count = instance.state.vol.numGobsInVop;
    for (int number = 0; number < count;) {
        number = decodeGob(instance, number) ? number + 1 : findLaterGob(instance.reader, number, count);
    }
}

}  // namespace qumo::mpeg4
