/*
 * Decodes intra macroblocks: reads their modes, predicts from neighbouring samples and adds the
 * residual, or copies the samples straight from the stream for PCM. In the 4x4 types, prediction
 * and residual alternate block by block, since a block is predicted from the finished samples of
 * those before it. What a neighbour may contribute depends on its presence, its class and, inside
 * the macroblock, the decoding order. A false return means that the macroblock could not be
 * decoded.
 */
#include "h264/intra_macroblock.h"

#include <algorithm>
#include <cstring>

#include "h264/quantiser.h"
#include "h264/residual.h"

namespace qumo::h264 {
namespace {

// Table 7-11. The Intra16x16 types lie between these two.
constexpr uint32_t kIntra4x4Type = 0;
constexpr uint32_t kPcmType = 25;

constexpr int kDcMode = 2;
constexpr int kNoMode = -1;
constexpr int kPcmBytes = 16 * 16 + 2 * 8 * 8;
constexpr uint8_t kPcmTotalCoeff = 16;

// An intra macroblock has no motion. Its references are marked absent and its vectors zeroed, so
// that no older values remain for the neighbours to see.
void startIntra(AvcMacroblock& mb, MbClass type) {
    mb.type = type;
    mb.movesAsOne = true;
    mb.refIdx.fill(kNoReference);
    mb.refPicture.fill(kNoPicture);
    mb.vectors = {};
}

// The macroblocks whose samples prediction may use. Constrained prediction rules out inter macroblocks and, unless
// `withSwitching`, SI macroblocks.
AvcNeighbours usableNeighbours(const SliceContext& slice, bool withSwitching) {
    const bool constrained = slice.header.pps->constrainedIntraPred;
    const auto usable = [=](const AvcMacroblock* mb) {
        return mb != nullptr && (!constrained || mb->isIntra() || (withSwitching && mb->type != MbClass::Inter));
    };
    const MbNeighbours& around = slice.neighbours;
    return {usable(around.left), usable(around.topLeft), usable(around.top), usable(around.topRight)};
}

AvcNeighbours blockNeighbours(AvcNeighbours mb, int x, int y) {
    // In the top row, the blocks above belong to the macroblock above, except at the corners: the
    // top left of x = 0 and the top right of x = 3 lie in the diagonal neighbours.
    if (y == 0) return {x > 0 || mb.left, x > 0 ? mb.top : mb.topLeft, mb.top, x < 3 ? mb.top : mb.topRight};
    const int index = 4 * y + x;
    const bool left = x > 0 || mb.left;
    // The block above to the right, `index - 3`, serves only if it was decoded earlier. The block
    // order is its own inverse, so it also gives the turn of a raster index: block 6 has turn 6
    // and finds block 3 done at turn 5, while block 5 has turn 3 and block 2 only turn 4. Right of
    // column 3 lies a macroblock still to come.
    return {left, left, true, x < 3 && kBlockOrder[index - 3] < kBlockOrder[index]};
}

// Clause 8.3.1.1.
int predictIntra4x4Mode(const SliceContext& slice, int index) {
    const auto modeOf = [&](const AvcMacroblock* mb, int block) -> int {
        if (mb == nullptr) return kNoMode;
        if (mb->type == MbClass::Intra4x4) return mb->intraModes[block];
        // A neighbour without 4x4 modes counts as DC, but an inter one under constrained
        // prediction counts as missing.
        return slice.header.pps->constrainedIntraPred && !mb->isIntra() ? kNoMode : kDcMode;
    };
    // At the left and top borders the neighbour is the facing block of the next macroblock: index
    // 4 looks at 7 on the left, index 2 at 14 above.
    const int left = index % 4 > 0 ? modeOf(slice.mb, index - 1) : modeOf(slice.neighbours.left, index + 3);
    const int top = index >= 4 ? modeOf(slice.mb, index - 4) : modeOf(slice.neighbours.top, index + 12);
    const int lower = std::min(left, top);
    // `kNoMode` is lower than any mode, so the minimum also shows whether either side is missing:
    // -1 and 7 give DC, 1 and 7 give 1.
    return lower == kNoMode ? kDcMode : lower;
}

void readIntra4x4Modes(SliceContext& slice) {
    for (const int index : kBlockOrder) {
        const int predicted = predictIntra4x4Mode(slice, index);
        // Four bits are peeked at: a leading 1 means the predicted mode and uses up one bit,
        // otherwise the other three hold a code.
        const int code = static_cast<int>(slice.reader.show(4));
        const bool asPredicted = code >= 8;
        slice.reader.skip(asPredicted ? 1 : 4);
        // The code skips the predicted mode, which has its own flag: with 3 predicted, 2 stays 2,
        // 3 becomes 4 and 7 becomes 8. It is stored at once, as the next block's prediction reads
        // it.
        slice.mb->intraModes[index] = static_cast<int8_t>(asPredicted ? predicted : code + (code >= predicted));
    }
}

// A mode that needs samples which are missing writes nothing: the block keeps what the picture held, and the
// macroblock goes on.
void predict(AvcIntraPredictor* predictor, uint8_t* block, int stride, AvcNeighbours available) {
    static_cast<void>(predictor(block, stride, available));
}

// Reads intra_chroma_pred_mode and predicts both planes. False for a mode beyond the table.
bool predictChroma(SliceContext& slice) {
    const uint32_t mode = slice.reader.readUe();
    if (mode >= slice.dsp.avcIntraChroma.size()) return false;
    const AvcNeighbours usable = usableNeighbours(slice, true);
    for (uint8_t* plane : slice.chroma) {
        predict(slice.dsp.avcIntraChroma[mode], plane, slice.picture.chromaStride, usable);
    }
    return true;
}

bool decodeIntra4x4(SliceContext& slice, MbClass type) {
    startIntra(*slice.mb, type);
    readIntra4x4Modes(slice);
    if (!predictChroma(slice)) return false;
    const auto pattern = readCodedBlockPattern(slice);
    if (!pattern) return false;

    // Under constrained prediction, luma of an SI macroblock may use SI neighbours and that of
    // Intra4x4 may not. Chroma and Intra16x16 may in either case.
    const AvcNeighbours usable = usableNeighbours(slice, type == MbClass::SwitchingIntra);
    for (const int index : kBlockOrder) {
        const int x = index % 4;
        const int y = index / 4;
        predict(slice.dsp.avcIntra4x4[slice.mb->intraModes[index]], slice.lumaBlock(x, y), slice.picture.lumaStride,
                blockNeighbours(usable, x, y));
        if (pattern->hasQuadrant(quadrantOf(x, y)) && !decodeLumaBlock(slice, index)) return false;
    }
    return decodeChromaResidual(slice, pattern->chroma);
}

// `variant` counts through the four modes, then the three chroma patterns, then without and with AC coefficients.
bool decodeIntra16x16(SliceContext& slice, uint32_t variant) {
    startIntra(*slice.mb, MbClass::Intra16x16);
    predict(slice.dsp.avcIntra16x16[variant % 4], slice.luma, slice.picture.lumaStride, usableNeighbours(slice, true));
    // The chain keeps the order of the stream and stops at the first failure. Variant 17 has mode
    // 1, chroma pattern 17 / 4 % 3 = 1 and AC coefficients.
    return predictChroma(slice) && readQpDelta(slice) && decodeIntra16x16Luma(slice, variant >= 12) &&
           decodeChromaResidual(slice, static_cast<ChromaPattern>(variant / 4 % 3));
}

template <int Size>
const uint8_t* copyPcmBlock(uint8_t* block, int stride, const uint8_t* samples) {
    // The returned pointer lies behind the block, where the next plane's samples begin.
    for (int y = 0; y < Size; ++y, samples += Size) std::memcpy(block + y * stride, samples, Size);
    return samples;
}

bool readPcmSamples(SliceContext& slice) {
    RbspReader& reader = slice.reader;
    reader.alignToByte();
    // One check covers all 384 bytes, 256 of luma and twice 64 of chroma; the copies below do not
    // look again.
    if (reader.bitsLeft() < 8 * kPcmBytes) return false;
    const uint8_t* samples = reader.data() + reader.position() / 8;
    reader.skip(8 * kPcmBytes);
    samples = copyPcmBlock<16>(slice.luma, slice.picture.lumaStride, samples);
    for (uint8_t* plane : slice.chroma) samples = copyPcmBlock<8>(plane, slice.picture.chromaStride, samples);

    AvcMacroblock& mb = *slice.mb;
    startIntra(mb, MbClass::Pcm);
    mb.qp = 0;
    mb.chromaQp = static_cast<uint8_t>(computeChromaQp(0, slice.header.pps->chromaQpIndexOffset));
    // Neighbouring blocks choose their code tables by these counts, and PCM blocks count as full.
    mb.lumaTotalCoeff.fill(kPcmTotalCoeff);
    for (auto& counts : mb.chromaTotalCoeff) counts.fill(kPcmTotalCoeff);
    return true;
}

}  // namespace

bool decodeIntraMacroblock(SliceContext& slice, uint32_t type) {
    if (type == kIntra4x4Type) return decodeIntra4x4(slice, MbClass::Intra4x4);
    if (type < kPcmType) return decodeIntra16x16(slice, type - 1);
    // A type beyond `kPcmType` is refused here.
    return type == kPcmType && readPcmSamples(slice);
}

bool decodeSwitchingIntraMacroblock(SliceContext& slice) { return decodeIntra4x4(slice, MbClass::SwitchingIntra); }

}  // namespace qumo::h264
