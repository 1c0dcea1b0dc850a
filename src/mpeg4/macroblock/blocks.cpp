/*
 * Turns the coded bits of one 8x8 block at a time into samples, using the single coefficientBlock
 * of the instance as workspace. An intra block is read as levels, gets its DC and AC predictions,
 * and only then is dequantised and transformed into the picture. An inter block is dequantised
 * while it is read, and its residual is added to a prediction that must already be in the picture.
 * Because the workspace is shared, each block has to be used up before the next one is decoded.
 */
#include "mpeg4/macroblock/blocks.h"

#include <bit>

#include "mpeg4/macroblock/block_placement.h"
#include "mpeg4/macroblock/coefficients.h"
#include "mpeg4/macroblock/dequantise.h"
#include "mpeg4/macroblock/intra_prediction.h"

namespace qumo::mpeg4 {
namespace {

// B-VOPs keep the ordinary codes even where the VOL announces reversible ones.
bool usesReversibleCodes(const DecoderState& state) {
    return state.vol.reversibleVlc && state.vop.vopCodingType != VopType::B;
}

bool forcesVerticalScan(const DecoderState& state) {
    return state.vol.interlaced && state.vop.alternateVerticalScanFlag;
}

// The alternate scan overrides the choice that AC prediction and its direction would make.
const Scan& intraScan(const DecoderState& state, PredictionDirection direction) {
    return forcesVerticalScan(state) ? alternateVerticalScan : mpeg4::intraScan(state.mb.acPredFlag, direction);
}

// Stores the levels as they are sent, because intra prediction works on levels and dequantisation
// has to wait for it.
template <class Syntax>
bool readLevels(DecoderInstance& instance, const Scan& scan, int first) {
    CoefficientBlock& block = instance.coefficientBlock;
    return Syntax::read(instance.reader, scan, first,
                        [&block](int index, int level) { block[index] = static_cast<int16_t>(level); });
}

// The quantiser of the block that `blockIndex` predicts from.
int neighbourQuantiser(const DecoderState& state, int blockIndex, PredictionDirection direction) {
    const bool fromAbove = direction == PredictionDirection::FromAbove;
    // Luma blocks lie two by two, so bit 1 marks the lower row and bit 0 the right column. Block 2
    // from above predicts from block 0 of the same macroblock; block 1 from above needs the
    // macroblock over it. Chroma has one block of each kind, so its neighbour is always in another
    // macroblock.
    const bool sameMacroblock = blockIndex < kLumaBlocks && (blockIndex & (fromAbove ? 2 : 1)) != 0;
    if (sameMacroblock) return state.vop.quantiser;
    return fromAbove ? state.maps.mbQuant(state.mb.x, state.mb.y - 1) : state.maps.mbQuant(state.mb.x - 1, state.mb.y);
}

template <class Syntax>
bool readInterH263(DecoderInstance& instance, const Scan& scan) {
    CoefficientBlock& block = instance.coefficientBlock;
    const int quantiser = instance.state.vop.quantiser;
    return Syntax::read(instance.reader, scan, 0, [&block, quantiser](int index, int level) {
        // With quantiser 6 the offset is 5, so a level of -2 becomes -24 - 5 = -29. Positions
        // without a level are not visited and rely on the block having been cleared.
        block[index] = dequantH263Level(level, quantiser);
    });
}

template <class Syntax>
bool readInterMpeg(DecoderInstance& instance, const Scan& scan) {
    CoefficientBlock& block = instance.coefficientBlock;
    const QuantMatrix& matrix = instance.state.vol.nonIntraQuantMatrix;
    const int quantiser = instance.state.vop.quantiser;
    int parity = 0;
    const bool complete = Syntax::read(instance.reader, scan, 0, [&](int index, int level) {
        block[index] = dequantMpegInterLevel(level, quantiser, matrix[index]);
        // Bit 0 of the XOR is that of the sum, and the zeros not visited cannot change it. A
        // single level of 1 with quantiser 4 and weight 16 gives 192 >> 4 = 12; the sum is even,
        // so mismatch control turns the last coefficient from 0 into 1.
        parity ^= block[index];
    });
    if (complete) controlMismatch(block, parity);
    return complete;
}

template <class Syntax>
bool readInter(DecoderInstance& instance) {
    const Scan& scan = forcesVerticalScan(instance.state) ? alternateVerticalScan : zigzagScan;
    return instance.state.vol.mpegQuant ? readInterMpeg<Syntax>(instance, scan) : readInterH263<Syntax>(instance, scan);
}

// The levels of an intra block after its DC, or all of them where the DC comes among them.
bool readIntraLevels(DecoderInstance& instance, PredictionDirection direction) {
    const DecoderState& state = instance.state;
    const auto read =
        usesReversibleCodes(state) ? readLevels<ReversibleIntraCoefficients> : readLevels<IntraCoefficients>;
    // Where the DC had its own code, the scan starts at 1 and leaves block[0] to the differential.
    return read(instance, intraScan(state, direction), intraDcVlcUsed(state.vop) ? 1 : 0);
}

// Adds the DC and AC predictions to the differentials, and keeps what later blocks predict from.
void predictIntraLevels(const DecoderState& state, const PredictorSite& site, PredictionDirection direction,
                        int blockIndex, CoefficientBlock& block) {
    const int quantiser = state.vop.quantiser;
    predictDc(site, direction, dcScaler(quantiser, blockIndex), block);
    if (state.mb.acPredFlag) {
        const int other = neighbourQuantiser(state, blockIndex, direction);
        // Levels count in steps of their quantiser, so they add up directly only when both are
        // equal. A level of 6 at quantiser 10 is worth 12 at quantiser 5.
        if (other == quantiser) {
            addAcPrediction(site, direction, block);
        } else {
            rescaleAcPrediction(site, direction, other, quantiser, block);
        }
    }
    // Has to follow the prediction and precede dequantisation, which overwrites the levels in
    // place.
    storeAcPredictors(site, block);
}

// Takes the first coded block out of a pattern. Unlike a test of each bit, this leaves no branch to mispredict.
int takeCodedBlock(int& cbp) {
    // The pattern must not be 0, which would give a shift by -1. For 18, binary 010010, the
    // highest bit is 4: the pattern becomes 2 and block 1 is returned; the next call returns block
    // 4 and leaves 0.
    const int bit = static_cast<int>(std::bit_width(static_cast<unsigned>(cbp))) - 1;
    cbp ^= 1 << bit;
    return kBlocksPerMacroblock - 1 - bit;
}

}  // namespace

int readIntraDc(Mpeg4BitReader& reader, int blockIndex) {
    constexpr int kLongestWithoutMarker = 8;

    // Only a run of zeros is no code. Luma then has size 0; chroma takes two of the zeros for size 3.
    const bool luma = blockIndex < kLumaBlocks;
    auto size = (luma ? kCodeLookup<kDcSizeLumaCodes, 6> : kCodeLookup<kDcSizeChromaCodes, 6>).read(reader);
    if (!size && !luma) {
        reader.skip(2);
        size = 3;
    }
    if (size.value_or(0) == 0) return 0;
    const int differential = readDifferential(reader, *size);
    if (*size > kLongestWithoutMarker) skipMarker(reader);
    return differential;
}

bool decodeBlockIntra(DecoderInstance& instance, int blockIndex, bool coded, int dcDifferential) {
    DecoderState& state = instance.state;
    CoefficientBlock& block = instance.coefficientBlock;
    const int quantiser = state.vop.quantiser;
    const PredictorSite site = predictorSite(state.maps, state.mb.x, state.mb.y, blockIndex);
    // The direction is needed before any level is read, since it may select the scan.
    const PredictionDirection direction = chooseDcPredictionDirection(site);

    instance.kernels->clearBlock(block.data());
    block[0] = static_cast<int16_t>(dcDifferential);
    const bool complete = !coded || readIntraLevels(instance, direction);
    // A block whose levels fail still leaves its predictors, of what was read: a partitioned P- or S-VOP goes on with
    // the blocks that predict from it, and there the DC comes apart from the levels.
    predictIntraLevels(state, site, direction, blockIndex, block);
    if (!complete) return false;

    if (state.vol.mpegQuant) {
        dequantMpegIntra(block, quantiser, state.vol.intraQuantMatrix);
    } else if (coded || state.mb.acPredFlag) {
        // With neither levels nor AC prediction only the DC is set, and this method would leave it
        // unchanged. The matrix method cannot be skipped in the same way: for an even DC, mismatch
        // control still changes the last coefficient.
        dequantH263(block, quantiser);
    }
    putIntraBlock(instance, blockIndex);
    return true;
}

bool decodeBlockIntraShortHeader(DecoderInstance& instance, int blockIndex, bool coded) {
    // The middle level is sent as 255, so that the code cannot imitate a start marker.
    constexpr int kMiddleLevel = 128;
    constexpr int kMiddleLevelCode = 255;

    CoefficientBlock& block = instance.coefficientBlock;
    const int code = readInt(instance.reader, 8);
    if (code == kMiddleLevel) return false;
    instance.kernels->clearBlock(block.data());
    // The DC has a fixed step of 8 and no prediction: code 100 gives 800, and 255 gives 1024.
    block[0] = static_cast<int16_t>(8 * (code == kMiddleLevelCode ? kMiddleLevel : code));
    if (coded) {
        if (!readLevels<ShortHeaderCoefficients>(instance, zigzagScan, 1)) return false;
        dequantH263(block, instance.state.vop.quantiser);
    }
    putIntraBlock(instance, blockIndex);
    return true;
}

bool decodeBlockInter(DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    instance.kernels->clearBlock(instance.coefficientBlock.data());
    const bool complete = usesReversibleCodes(state)   ? readInter<ReversibleInterCoefficients>(instance)
                          : state.vol.shortVideoHeader ? readInterH263<ShortHeaderCoefficients>(instance, zigzagScan)
                                                       : readInter<InterCoefficients>(instance);
    // A block that failed stays untransformed, so a caller that ignores the result gets the bare
    // coefficients.
    if (complete && !state.profile.enabled()) instance.dsp->idct8x8(instance.coefficientBlock.data());
    return complete;
}

bool decodeResidual(DecoderInstance& instance, int cbp) {
    while (cbp != 0) {
        const int blockIndex = takeCodedBlock(cbp);
        // Blocks already added stay in the picture.
        if (!decodeBlockInter(instance)) return false;
        addResidualBlock(instance, blockIndex);
    }
    return true;
}

void decodeResidualRegardless(DecoderInstance& instance, int cbp, bool add) {
    while (cbp != 0) {
        const int blockIndex = takeCodedBlock(cbp);
        // After a failure the next block is read from wherever this one stopped.
        decodeBlockInter(instance);
        if (add) addResidualBlock(instance, blockIndex);
    }
}

}  // namespace qumo::mpeg4
