/*
 * Runs the macroblock loop of a picture, reading from the reference in slotB and writing to slotC.
 * Each macroblock is parsed, then predicted with residuals added, rebuilt from intra blocks, or
 * copied from the reference, and passed to postprocessing. The maps in the state carry types,
 * vectors and predictors from one macroblock to its neighbours. The slots change roles only after
 * the picture is finished.
 */
#include "family311/picture_decoder.h"

#include "family311/blocks.h"
#include "family311/intra_levels.h"
#include "family311/macroblock_header.h"
#include "family311/motion_vector.h"
#include "mpeg4/macroblock/block_placement.h"
#include "mpeg4/motion/prediction.h"
#include "mpeg4/output/output_stage.h"

namespace qumo::family311 {
namespace {

using mpeg4::DecoderInstance;
using mpeg4::DecoderState;
using mpeg4::MbType;

constexpr int kMacroblockHalfSamples = 32;

// From the padded reference, the prediction is that of an MPEG-4 macroblock with one half-sample vector.
void motionCompensate_311(DecoderInstance& instance, PaddedFlags& paddedFlags, mpeg4::MotionVector vector) {
    const DecoderState& state = instance.state;
    // The position is in half samples from the picture's origin: macroblock column 2 with a vector
    // of -3 starts at 61. Padding must come before the prediction, which may read outside the
    // picture.
    padReferenceOnDemand(instance.slotB, state.geometry, paddedFlags, kMacroblockHalfSamples * state.mb.x + vector.x,
                         kMacroblockHalfSamples * state.mb.y + vector.y);
    predictMacroblockP(instance);
}

void decodeInterMacroblock(DecoderInstance& instance, FamilyState& family, int pattern) {
    DecoderState& state = instance.state;
    const mpeg4::MotionVector vector =
        decodeMotionVector_311(instance.reader, family.picture, state.maps.mbMotion, state.mb.x, state.mb.y);
    // The prediction has to be in place before the loop, because the residuals are added to it.
    // Blocks without a pattern bit have no events in the stream and keep the plain prediction.
    motionCompensate_311(instance, family.paddedFlags, vector);
    for (int block = 0; block < mpeg4::kBlocksPerMacroblock; ++block) {
        if (!isCoded(pattern, block)) continue;
        blockInter_311(instance, family.picture);
        addResidualBlock(instance, block);
    }
}

void decodeIntraMacroblock(DecoderInstance& instance, const PictureHeader& picture, const MacroblockHeader& header) {
    DecoderState& state = instance.state;
    resetDcPredictors_311(state.maps, picture, state.mb.x, state.mb.y);
    // The order matters: later blocks take their DC and AC predictions from earlier ones of the
    // same macroblock.
    for (int block = 0; block < mpeg4::kBlocksPerMacroblock; ++block) blockIntra_311(instance, picture, header, block);
}

void decodeMacroblock(DecoderInstance& instance, FamilyState& family) {
    DecoderState& state = instance.state;
    mpeg4::Macroblock& mb = state.mb;
    const MacroblockHeader header =
        readMacroblockHeader_311(instance.reader, family.picture, family.mbCodedPatterns, mb.x, mb.y);
    // Taken before the next line overwrites the map, as the skip case below needs the type from
    // the previous picture.
    const MbType typeBefore = state.maps.mbTypes(mb.x, mb.y);
    mb.type = state.maps.mbTypes(mb.x, mb.y) = header.type;
    if (header.type == MbType::Inter) return decodeInterMacroblock(instance, family, header.pattern);

    // Intra and skipped macroblocks count as zero vectors when their neighbours are predicted.
    // That prediction reads entry 0.
    state.maps.mbMotion(mb.x, mb.y)[0] = {};
    if (header.type == MbType::Intra) return decodeIntraMacroblock(instance, family.picture, header);

    // Where the picture before was skipped too, both slots already hold the same samples.
    if (typeBefore != MbType::NotCoded) copyColocatedMacroblock(instance, instance.slotB, instance.slotC);
}

}  // namespace

void decodePicture_311(DecoderInstance& instance, FamilyState& family) {
    DecoderState& state = instance.state;
    state.decodePicture = state.displayPicture = instance.slotC;
    // The flags describe borders filled in the previous reference. After the slot swap slotB is a
    // different picture, so its borders must be filled anew.
    family.paddedFlags = {};
    const auto quantiser = static_cast<uint8_t>(family.picture.quantiser);
    // The quantiser is the same for the whole picture, so one entry tells whether the map is out
    // of date.
    if (state.maps.mbQuant(0, 0) != quantiser) state.maps.mbQuant.fill(quantiser);

    beginPicture(instance, /*wanted=*/true);
    mpeg4::Macroblock& mb = state.mb;
    for (mb.y = 0; mb.y < state.geometry.mbHeight; ++mb.y) {
        beginPredictorRow(state.maps, family.picture, mb.y);
        for (mb.x = 0; mb.x < state.geometry.mbWidth; ++mb.x) {
            decodeMacroblock(instance, family);
            postprocMacroblock(instance, mb.x, mb.y);
        }
    }
    // The trailer starts right where the last macroblock ended, so it can be read only after the
    // loop.
    parsePictureTrailer_311(instance.reader, family.picture);
    finishPicture(instance);
    // Swapping comes after finishPicture, since it turns the picture just written into the
    // reference for the next one.
    swapReferenceSlots(instance);
    instance.kernels->endSimd();
}

}  // namespace qumo::family311
