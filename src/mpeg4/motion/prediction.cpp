/*
 * Forms the inter prediction of the current macroblock in its three planes. P macroblocks read
 * slotB and write straight into slotC; B macroblocks read slotC for forward and slotB for backward
 * prediction and write slotA. A prediction in one direction goes directly into the picture, while
 * direct and interpolated modes form two predictions and average them. The macroblock position,
 * type, vectors and field flags must already be in the decoder state, and selectMcFunctions must
 * have chosen the half-sample kernels.
 */
#include "mpeg4/motion/prediction.h"

#include "mpeg4/motion/block_prediction.h"
#include "mpeg4/motion/chroma_vectors.h"
#include "mpeg4/motion/direct_mode.h"
#include "mpeg4/motion/edge_extension.h"

namespace qumo::mpeg4 {
namespace {

constexpr int kFieldCount = 2;
using FieldVectors = std::array<MotionVector, kFieldCount>;
using ChromaRule = MotionVector(const DecoderState&, MotionVector);

// Where the three blocks of a prediction go.
struct Target {
    // Pointers to the first sample of the luma, U and V blocks, not to the start of the planes.
    Planes blocks;
    int lumaStride, chromaStride;
};

// Works for source and destination alike. For macroblock (3, 2) and a luma stride of 800, the
// offset is 16 * (2 * 800 + 3) = 25648, which is row 32, column 48.
Target currentMacroblockOf(const DecoderState& state, const Planes& picture) {
    const Geometry& geometry = state.geometry;
    const int luma = kMacroblockSize * (state.mb.y * geometry.lumaStride + state.mb.x);
    const int chroma = kBlockSize * (state.mb.y * geometry.chromaStride + state.mb.x);
    return {{picture[0] + luma, picture[1] + chroma, picture[2] + chroma}, geometry.lumaStride, geometry.chromaStride};
}

// Room for one of the two predictions of a bidirectional macroblock. U and V lie side by side below the luma.
class PredictionBuffer {
public:
    static constexpr int kStride = kMacroblockSize;

    Target target() {
        // U starts after the 16 luma rows and V 8 samples further in the same row, so one stride
        // of 16 serves all three blocks.
        uint8_t* chroma = samples_ + kMacroblockSize * kStride;
        return {{samples_, chroma, chroma + kBlockSize}, kStride, kStride};
    }

private:
    // 24 rows of 16 samples: 256 for luma and 64 for each chroma block. Not initialized, so a
    // plane must be predicted before the average reads it from here.
    alignas(kBlockAlignment) uint8_t samples_[(kMacroblockSize + kBlockSize) * kStride];
};

// One of the two predictions that a bidirectional macroblock averages. Where a plane's prediction would only copy
// the reference, the average reads the reference in place.
struct AveragedPrediction {
    // The samples start out pointing at the buffer. A predictor that writes there has nothing more
    // to do, and one that skips the copy redirects them to the reference. The buffer must outlive
    // this object.
    explicit AveragedPrediction(const Target& buffer)
        : target(buffer),
          samples{{buffer.blocks[0], buffer.blocks[1], buffer.blocks[2]}, buffer.lumaStride, buffer.chromaStride} {}

    // Where predictors write; samples below is where the average reads.
    Target target;
    BidirPrediction samples;
};

// With inPlace null the prediction is always written to the target, as the one-way modes need
// because their target is the picture itself. Otherwise a plain copy may be replaced by a pointer
// into the reference.
[[gnu::always_inline]] inline void predictLuma(const DecoderInstance& instance, const Planes& reference,
                                               const Target& target, MotionVector vector,
                                               BidirPrediction* inPlace = nullptr) {
    const DecoderState& state = instance.state;
    const BlockMove move{reference[0],
                         state.geometry.lumaStride,
                         target.blocks[0],
                         target.lumaStride,
                         kMacroblockSize * state.mb.x,
                         kMacroblockSize * state.mb.y,
                         vector};
    if (inPlace != nullptr) {
        if (const uint8_t* source = lumaCopySource(state, move)) {
            inPlace->blocks[0] = source;
            // Pointer and stride must change together, since the reference has the picture's
            // stride and the buffer has 16.
            inPlace->lumaStride = move.referenceStride;
            return;
        }
    }
    mcLuma<kMacroblockSize>(instance, move);
}

void predictLumaBlocks(const DecoderInstance& instance, const Planes& reference, const Target& target,
                       const MotionRecord& vectors) {
    const DecoderState& state = instance.state;
    for (int block = 0; block < 4; ++block) {
        // Bit 0 of the index selects the column and bit 1 the row, so block 2 lies at (0, 8) and
        // block 3 at (8, 8).
        const int x = kBlockSize * (block & 1);
        const int y = kBlockSize * (block >> 1);
        mcLuma<kBlockSize>(
            instance,
            {reference[0], state.geometry.lumaStride, target.blocks[0] + y * target.lumaStride + x, target.lumaStride,
             kMacroblockSize * state.mb.x + x, kMacroblockSize * state.mb.y + y, vectors[block]});
    }
}

[[gnu::always_inline]] inline void predictChroma(const DecoderState& state, const Planes& reference,
                                                 const Target& target, MotionVector vector,
                                                 BidirPrediction* inPlace = nullptr) {
    const auto move = [&](int plane) {
        return BlockMove{reference[plane],
                         state.geometry.chromaStride,
                         target.blocks[plane],
                         target.chromaStride,
                         kBlockSize * state.mb.x,
                         kBlockSize * state.mb.y,
                         vector};
    };
    // Both planes have the same position.
    if (inPlace != nullptr && chromaCopySource(state, move(1)) != nullptr) {
        // The two planes share one stride in BidirPrediction, so they must be read in place
        // together or not at all. Testing plane 1 is enough to decide for both.
        for (int plane = 1; plane <= 2; ++plane) inPlace->blocks[plane] = chromaCopySource(state, move(plane));
        inPlace->chromaStride = state.geometry.chromaStride;
        return;
    }
    // Reached when there is no in-place request or the vector needs more than a copy.
    for (int plane = 1; plane <= 2; ++plane) mcChromaHalfpel(state, move(plane));
}

// Each field of the macroblock from the reference field that it names, in all three planes.
void predictFieldPair(const DecoderInstance& instance, const Planes& reference, const Target& target,
                      FieldReferences referenceFields, FieldVectors vectors, ChromaRule* chromaVector) {
    // Treats each field as a picture of half height by doubling the strides. Field 0 fills the
    // even lines of the target and field 1 the odd ones.
    const DecoderState& state = instance.state;
    for (int field = 0; field < kFieldCount; ++field) {
        const auto fieldMove = [&](int plane, int size, int stride, int targetStride, MotionVector vector) {
            // Vertical steps now count field lines, hence the halving; the shift rounds down, so
            // -3 becomes -2. The vector is passed by value, so the caller's copy stays whole.
            vector.y = static_cast<int16_t>(vector.y >> 1);
            return BlockMove{reference[plane] + referenceFields[field] * stride,
                             2 * stride,
                             target.blocks[plane] + field * targetStride,
                             2 * targetStride,
                             size * state.mb.x,
                             size / 2 * state.mb.y,
                             vector};
        };
        mcLuma<kMacroblockSize, Structure::Field>(
            instance, fieldMove(0, kMacroblockSize, state.geometry.lumaStride, target.lumaStride, vectors[field]));
        // Derived from the luma vector before its halving, because fieldMove halves the chroma
        // vector itself.
        const MotionVector chroma = chromaVector(state, vectors[field]);
        for (int plane = 1; plane <= 2; ++plane) {
            mcChromaHalfpel<Structure::Field>(
                state, fieldMove(plane, kBlockSize, state.geometry.chromaStride, target.chromaStride, chroma));
        }
    }
}

// Field prediction takes no inPlace and always writes to the target. This stays consistent for the
// averaged modes because their samples already point at the buffer. Frame prediction uses only the
// first vector.
void predictOneWayB(const DecoderInstance& instance, const Planes& reference, const Target& target,
                    FieldReferences referenceFields, FieldVectors vectors, BidirPrediction* inPlace) {
    const DecoderState& state = instance.state;
    if (state.mb.fieldPrediction)
        return predictFieldPair(instance, reference, target, referenceFields, vectors, chromaFieldVectorB);
    predictLuma(instance, reference, target, vectors[0], inPlace);
    predictChroma(state, reference, target, chromaVectorB(state, vectors[0]), inPlace);
}

void predictForwardB(const DecoderInstance& instance, const Target& target, BidirPrediction* inPlace = nullptr) {
    predictOneWayB(instance, instance.slotC, target, instance.state.mb.forwardFields, instance.state.mb.forward,
                   inPlace);
}

void predictBackwardB(const DecoderInstance& instance, const Target& target, BidirPrediction* inPlace = nullptr) {
    predictOneWayB(instance, instance.slotB, target, instance.state.mb.backwardFields, instance.state.mb.backward,
                   inPlace);
}

// The two directions are independent: one may be read in place while the other is interpolated
// into its buffer.
void predictInterpolatedB(const DecoderInstance& instance, AveragedPrediction& forward, AveragedPrediction& backward) {
    predictForwardB(instance, forward.target, &forward.samples);
    predictBackwardB(instance, backward.target, &backward.samples);
}

// Whether four luma blocks with this vector come out as one large block does: none of them is clipped, and none
// is mirrored at its edges by the quarter-sample filter.
bool movesAsOneBlock(const DecoderState& state, MotionVector vector) {
    // Vectors count in half or quarter samples, so one or two low bits are the fraction.
    const int fractionBits = state.vol.quarterSample ? 2 : 1;
    // Combining the components tests both at once: 4 and 8 pass, while 4 and 6 leave 2 and fail.
    if (state.vol.quarterSample && ((vector.x | vector.y) & 3) != 0) return false;
    const int x = kMacroblockSize * state.mb.x + (vector.x >> fractionBits);
    const int y = kMacroblockSize * state.mb.y + (vector.y >> fractionBits);
    // The lower limits are tested for the left and upper blocks and the upper limits for the right
    // and lower ones, which start 8 samples further on. If these are inside, so are the others.
    return x >= -kLumaBorder && x + kBlockSize < state.geometry.mvClipWidth && y >= -kLumaBorder &&
           y + kBlockSize < state.geometry.mvClipHeight;
}

// One large luma block is a shortcut that can also be read in place; four separate blocks always
// go to the buffer. Chroma gets a single vector derived from the four in either case, and may be
// read in place independently of luma.
void predictDirectOneWay(const DecoderInstance& instance, const Planes& reference, AveragedPrediction& prediction,
                         const MotionRecord& vectors, bool uniform) {
    if (uniform && movesAsOneBlock(instance.state, vectors[0])) {
        predictLuma(instance, reference, prediction.target, vectors[0], &prediction.samples);
    } else {
        predictLumaBlocks(instance, reference, prediction.target, vectors);
    }
    predictChroma(instance.state, reference, prediction.target, chromaVectorB(instance.state, vectors),
                  &prediction.samples);
}

void predictDirectFrame(const DecoderInstance& instance, AveragedPrediction& forward, AveragedPrediction& backward) {
    const DecoderState& state = instance.state;
    const MotionRecord& colocated = state.maps.mbMotion(state.mb.x, state.mb.y);
    // Equal colocated vectors give equal derived vectors, as the delta and the times are the same
    // for the four blocks.
    const bool uniform = colocated[0] == colocated[1] && colocated[0] == colocated[2] && colocated[0] == colocated[3];
    MotionRecord forwardVectors;
    MotionRecord backwardVectors;
    DirectVectors vectors;
    for (int block = 0; block < 4; ++block) {
        // When uniform, the vectors are derived for block 0 only. They are declared outside the
        // loop so that the other three blocks can take the same result.
        if (block == 0 || !uniform)
            vectors = directVectors(colocated[block], state.mb.directDelta, state.times.trb, state.times.trd);
        forwardVectors[block] = vectors.forward;
        backwardVectors[block] = vectors.backward;
    }
    predictDirectOneWay(instance, instance.slotC, forward, forwardVectors, uniform);
    predictDirectOneWay(instance, instance.slotB, backward, backwardVectors, uniform);
}

// The two field vectors lie in different maps: that of field 0 in the first entry of mbMotion,
// that of field 1 in the first entry of blockMotion. Both P field prediction and direct mode read
// them here.
FieldVectors fieldVectorsInMaps(const DecoderState& state) {
    return {state.maps.mbMotion(state.mb.x, state.mb.y)[0], state.maps.blockMotion(state.mb.x, state.mb.y)[0]};
}

void predictDirectFields(const DecoderInstance& instance, AveragedPrediction& forward, AveragedPrediction& backward) {
    const DecoderState& state = instance.state;
    const FieldVectors colocated = fieldVectorsInMaps(state);
    FieldVectors forwardVectors;
    FieldVectors backwardVectors;
    for (int field = 0; field < kFieldCount; ++field) {
        // The distance in time depends on which field refers to which and on the field order, so
        // each field corrects both times by the same amount before its vectors are scaled.
        const int64_t gain = compareRef(field, state.mb.forwardFields[field], state.vop.topFieldFirst);
        const DirectVectors vectors =
            directVectors(colocated[field], state.mb.directDelta, static_cast<int32_t>(state.times.trbField + gain),
                          static_cast<int32_t>(state.times.trdField + gain));
        forwardVectors[field] = vectors.forward;
        backwardVectors[field] = vectors.backward;
    }
    // Fields are never read in place, so both buffers are completely written here.
    predictFieldPair(instance, instance.slotC, forward.target, state.mb.forwardFields, forwardVectors,
                     chromaFieldVectorB);
    predictFieldPair(instance, instance.slotB, backward.target, state.mb.backwardFields, backwardVectors,
                     chromaFieldVectorB);
}

// Both functions have the same signature, so the choice is made once for the macroblock, for the
// two directions together.
void predictDirectB(const DecoderInstance& instance, AveragedPrediction& forward, AveragedPrediction& backward) {
    (instance.state.mb.fieldPrediction ? predictDirectFields : predictDirectFrame)(instance, forward, backward);
}

// The predictor is a template argument, so the call to it is bound at compile time.
template <auto PredictBoth>
void predictAndAverage(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    PredictionBuffer forwardBuffer;
    PredictionBuffer backwardBuffer;
    AveragedPrediction forward(forwardBuffer.target());
    AveragedPrediction backward(backwardBuffer.target());
    PredictBoth(instance, forward, backward);
    // Must follow the prediction, which fills the buffers and sets the sample pointers. Backward
    // comes before forward in the argument list. The kernel gets the picture's plane pointers and
    // the macroblock position instead of a Target.
    instance.kernels->averageBidirMacroblock(backward.samples, forward.samples, state.mb.x, state.mb.y,
                                             instance.slotA.data(), state.geometry.lumaStride);
}

}  // namespace

// Must be called again when roundingType changes, before the next macroblock is predicted;
// otherwise halfpel keeps the previous choice. The type indexes a table of two sets, so it has to
// be 0 or 1.
void selectMcFunctions(DecoderInstance& instance) {
    instance.state.motion.halfpel = instance.kernels->mcByRounding[instance.state.vop.roundingType];
}

// The type is tested first, so fieldPrediction is not looked at for a macroblock with four
// vectors. Nothing is averaged here, hence no inPlace: each plane must really be written to slotC.
void predictMacroblockP(DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    const MotionRecord& vectors = state.maps.mbMotion(state.mb.x, state.mb.y);
    const Target target = currentMacroblockOf(state, instance.slotC);
    if (state.mb.type == MbType::Inter4V) {
        predictLumaBlocks(instance, instance.slotB, target, vectors);
        predictChroma(state, instance.slotB, target, chromaVectorP(state, vectors));
    } else if (state.mb.fieldPrediction) {
        predictFieldPair(instance, instance.slotB, target, state.mb.forwardFields, fieldVectorsInMaps(state),
                         chromaFieldVectorP);
    } else {
        predictLuma(instance, instance.slotB, target, vectors[0]);
        predictChroma(state, instance.slotB, target, chromaVectorP(state, vectors[0]));
    }
}

// Backward and forward modes write straight into slotA; the two others go through temporary
// buffers. Whether the macroblock is predicted by fields is decided further down, in each mode.
void predictMacroblockB(DecoderInstance& instance, BMode mode) {
    switch (mode) {
        case BMode::Direct: return predictAndAverage<predictDirectB>(instance);
        case BMode::Interpolated: return predictAndAverage<predictInterpolatedB>(instance);
        case BMode::Backward: return predictBackwardB(instance, currentMacroblockOf(instance.state, instance.slotA));
        case BMode::Forward: return predictForwardB(instance, currentMacroblockOf(instance.state, instance.slotA));
    }
}

// Takes the macroblock over from the same position in another picture, with no vector or residual.
// The two pictures must be different, since the copies do not allow overlap.
void copyColocatedMacroblock(const DecoderInstance& instance, const Planes& from, const Planes& to) {
    const Target source = currentMacroblockOf(instance.state, from);
    const Target target = currentMacroblockOf(instance.state, to);
    // May be the streaming copy, whose stores are weakly ordered, so the caller must not hand the
    // picture to another thread without a locked operation.
    instance.kernels->copyMacroblock16x16(source.blocks[0], target.blocks[0], source.lumaStride, target.lumaStride);
    for (int plane = 1; plane <= 2; ++plane) {
        instance.kernels->copyBlock8x8(source.blocks[plane], target.blocks[plane], source.chromaStride,
                                       target.chromaStride);
    }
}

void extendReferenceEdges(DecoderInstance& instance) {
    const Geometry& geometry = instance.state.geometry;
    const Planes& picture = instance.state.decodePicture;
    // Selects the extension function and the chroma rounding together. For a frame 33 samples
    // wide, the chroma width is 16 in the old manner and 17 otherwise.
    const bool old = instance.state.encoder.extendsFromPictureEdge();
    const auto extend = old ? extendEdgesOld : extendPlaneEdges;
    // Rounded down, half of 16 n + 1 samples would fall a whole block short of the macroblock area.
    const auto half = [=](int size) { return old ? size / 2 : (size + 1) / 2; };
    // Fills the borders that vectors pointing outside the picture read from, so it has to run
    // after the picture is decoded and before it serves as a reference.
    extend(picture[0], geometry.frameWidth, geometry.frameHeight, geometry.lumaStride, kLumaBorder);
    for (int plane = 1; plane <= 2; ++plane) {
        extend(picture[plane], half(geometry.frameWidth), half(geometry.frameHeight), geometry.chromaStride,
               kChromaBorder);
    }
}

}  // namespace qumo::mpeg4
