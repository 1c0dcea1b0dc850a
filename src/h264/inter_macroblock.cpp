/*
 * Decodes P macroblocks by reading their reference indices and vectors, predicting the samples
 * from earlier pictures and then handing over to the residual. The reference indices of a
 * macroblock are stored before its first vector is predicted, because the stream has them in this
 * order and the prediction depends on them. Each vector is stored before the next partition's is
 * predicted, as it may serve that one as a neighbour. Positions and sizes of partitions count in
 * blocks of 4x4 luma samples.
 */
#include "h264/inter_macroblock.h"

#include <algorithm>

#include "h264/motion_prediction.h"
#include "h264/residual.h"

namespace qumo::h264 {
namespace {

// Table 7-13.
enum InterMbType : uint32_t { P_16x16, P_16x8, P_8x16, P_8x8, P_8x8ref0 };

// Table 7-17: the size in blocks of the parts of each sub_mb_type.
constexpr struct { int width, height; } kSubPartitionSizes[] = {{2, 2}, {2, 1}, {1, 2}, {1, 1}};

// A block that lies this far outside the picture sees only repeated border samples, as does any block further out.
// Moving those in keeps every read within the margins.
constexpr int kLumaReachBefore = 16 + kLumaTapsAfter;
constexpr int kLumaReachAfter = kLumaTapsBefore;
constexpr int kChromaReachBefore = 8;
// The margin has to hold the furthest block together with the filter taps around it, and on the
// far side also what the kernels read beyond their need.
static_assert(kLumaReachBefore + kLumaTapsBefore <= kPictureEdge);
static_assert(kLumaReachAfter + 16 + kLumaTapsAfter + kInterpolationOverread <= kPictureEdge);

[[gnu::always_inline]] inline void predictSamples(const SliceContext& slice, Partition part, MotionVector vector) {
    const PaddedPicture& source = slice.references[slice.mb->refIdx[quadrantOf(part.x, part.y)]]->samples;
    const int column = 4 * slice.column + part.x;
    const int row = 4 * slice.row + part.y;
    // Widths of 1, 2 and 4 blocks select the kernels 0, 1 and 2.
    const int size = part.width / 2;

    // The vector counts quarter samples. At block column 5, an x of -7 gives 20 + (-7 >> 2) = 18
    // with a fraction of -7 & 3 = 1, which is 18.25, or 20 - 1.75. This works because the shift
    // rounds down.
    const int lumaX = std::clamp(4 * column + (vector.x >> 2), -kLumaReachBefore, source.width + kLumaReachAfter);
    const int lumaY = std::clamp(4 * row + (vector.y >> 2), -kLumaReachBefore, source.height + kLumaReachAfter);
    slice.kernels.predictLuma[size](slice.lumaBlock(part.x, part.y), source.originY + lumaY * source.lumaStride + lumaX,
                                    source.lumaStride, 4 * part.height, {vector.x & 3, vector.y & 3});

    const int stride = source.chromaStride;
    // In the half-sized chroma planes the same vector counts eighths: -7 gives -1 and a fraction
    // of 1, which is -7/8.
    const int chromaX = std::clamp(2 * column + (vector.x >> 3), -kChromaReachBefore, source.width >> 1);
    const int chromaY = std::clamp(2 * row + (vector.y >> 3), -kChromaReachBefore, source.height >> 1);
    const int from = chromaY * stride + chromaX;
    // The offset into the current picture uses the reference's stride, so both pictures must share
    // one layout.
    const int to = 2 * (part.y * stride + part.x);
    const ChromaBlocks blocks = {{slice.chroma[0] + to, slice.chroma[1] + to},
                                 {source.originU + from, source.originV + from}};
    slice.kernels.predictChroma[size](blocks, stride, 2 * part.height, {vector.x & 7, vector.y & 7});
}

// False for an index without a picture.
[[gnu::always_inline]] inline bool setReference(SliceContext& slice, Partition part, uint32_t refIdx) {
    // Checked before the index reaches the reference list or is narrowed to int8_t.
    if (refIdx >= static_cast<uint32_t>(slice.header.numRefIdxActive)) return false;
    const AvcPicture* picture = slice.references[refIdx];
    if (picture == nullptr) return false;
    // The id is kept beside the index, because the same index can mean another picture in another
    // slice.
    const uint8_t id = picture->id;
    AvcMacroblock& mb = *slice.mb;
    // References are kept per quadrant, hence the steps of two blocks.
    for (int y = part.y; y < part.y + part.height; y += 2) {
        for (int x = part.x; x < part.x + part.width; x += 2) {
            mb.refIdx[quadrantOf(x, y)] = static_cast<int8_t>(refIdx);
            mb.refPicture[quadrantOf(x, y)] = id;
        }
    }
    return true;
}

uint32_t readRefIdx(SliceContext& slice) {
    const int range = slice.header.numRefIdxActive - 1;
    // With a single active reference the stream carries no index, and reading one would misplace
    // whatever follows.
    return range == 0 ? 0 : slice.reader.readTe(range);
}

// Reads the partition's vector difference and predicts its samples. Vectors wrap at 16 bits.
[[gnu::always_inline]] inline void decodePartition(SliceContext& slice, MotionPredictor& predictor, Partition part) {
    MotionVector vector = predictor.predict(part, slice.mb->refIdx[quadrantOf(part.x, part.y)]);
    // Both addends fit 16 bits, so the sum cannot overflow an int. A sum of 32768 is stored as
    // -32768.
    vector.x = static_cast<int16_t>(vector.x + static_cast<int16_t>(slice.reader.readSe()));
    vector.y = static_cast<int16_t>(vector.y + static_cast<int16_t>(slice.reader.readSe()));
    predictor.store(part, vector);
    predictSamples(slice, part, vector);
}

template <Partition... Parts>
bool decodePartitions(SliceContext& slice) {
    // The fold reads the indices in the order of the parts and stops at the first bad one.
    if (!(setReference(slice, Parts, readRefIdx(slice)) && ...)) return false;
    MotionPredictor predictor(slice);
    (decodePartition(slice, predictor, Parts), ...);
    return true;
}

constexpr Partition quadrantPartition(int quadrant) { return {2 * (quadrant % 2), 2 * (quadrant / 2), 2, 2}; }

bool decodeSubMacroblocks(SliceContext& slice, bool hasRefIdx) {
    uint32_t types[4];
    for (uint32_t& type : types) {
        type = slice.reader.readUe();
        // Keeps the later lookup in `kSubPartitionSizes` within the table.
        if (type >= std::size(kSubPartitionSizes)) return false;
    }
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // P_8x8ref0 has no indices in the stream, and each quadrant takes reference 0.
        if (!setReference(slice, quadrantPartition(quadrant), hasRefIdx ? readRefIdx(slice) : 0)) return false;
    }

    MotionPredictor predictor(slice);
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const Partition whole = quadrantPartition(quadrant);
        const auto [width, height] = kSubPartitionSizes[types[quadrant]];
        for (int y = 0; y < whole.height; y += height) {
            for (int x = 0; x < whole.width; x += width) {
                // Quadrant 3 with type 1 covers {2, 2, 2, 2} and is split into {2, 2, 2, 1} and
                // {2, 3, 2, 1}.
                decodePartition(slice, predictor, {whole.x + x, whole.y + y, width, height});
            }
        }
    }
    return true;
}

bool decodePrediction(SliceContext& slice, uint32_t type) {
    switch (type) {
        case P_16x16: return decodePartitions<kWholeMacroblock>(slice);
        case P_16x8: return decodePartitions<Partition{0, 0, 4, 2}, Partition{0, 2, 4, 2}>(slice);
        case P_8x16: return decodePartitions<Partition{0, 0, 2, 4}, Partition{2, 0, 2, 4}>(slice);
        default: return decodeSubMacroblocks(slice, type != P_8x8ref0);
    }
}

}  // namespace

// `type` must be below `kInterMbTypes`, as a larger one would be taken for P_8x8.
bool decodeInterMacroblock(SliceContext& slice, uint32_t type) {
    slice.mb->type = MbClass::Inter;
    slice.mb->movesAsOne = type == P_16x16;
    return decodePrediction(slice, type) && decodeInterMbResidual(slice);
}

// Reads nothing from the stream: the reference is index 0, the vector is derived, and the
// prediction stands without a residual. False if index 0 has no picture.
bool decodePSkipMacroblock(SliceContext& slice) {
    slice.mb->type = MbClass::Inter;
    slice.mb->movesAsOne = true;
    if (!setReference(slice, kWholeMacroblock, 0)) return false;
    MotionPredictor predictor(slice);
    const MotionVector vector = predictor.predictSkip();
    predictor.store(kWholeMacroblock, vector);
    predictSamples(slice, kWholeMacroblock, vector);
    return true;
}

}  // namespace qumo::h264
