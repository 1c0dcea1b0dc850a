/*
 * Decodes motion vectors as a predictor plus a variable-length difference, wrapped into the range
 * that fcode allows. Both components are parsed from one peeked word, and the frame and field
 * readers add them to the predictor. For P macroblocks the predictor comes from vectors already
 * stored in the maps, so neighbours, and the blocks within a macroblock, must be decoded in order.
 * For B macroblocks the caller's vectors serve as predictors and are overwritten.
 */
#include "mpeg4/macroblock/motion_vectors.h"

#include <algorithm>
#include <cstdlib>

#include "mpeg4/tables/motion_codes.h"

namespace qumo::mpeg4 {
namespace {

// motion_code and motion_residual at the top of `bits`, and how many bits they take. The few patterns that are no
// code count as 0.
struct Difference {
    int value;
    int length;
};

[[gnu::always_inline]] inline Difference readMvd(uint32_t bits, int fcode) {
    constexpr int kLongestCode = 13;

    const auto& entry = kCodeLookup<kMvdCodes, 8>.match(bits);
    const int code = entry.symbol;

    // Masks in place of branches: a difference of 0, the commonest, is no easier to foresee than any other, and
    // neither is the sign.
    const int coded = -static_cast<int>(code != 0);
    const int negative = code >> 31;
    // A pattern without a code has length 0 in the table and is given 13 bits, so the reader still
    // moves on.
    const int length = entry.length | (kLongestCode & -static_cast<int>(entry.length == 0));
    const int residualBits = (fcode - 1) & coded;
    // Split into two shifts because without residual bits the total is 32, which is undefined as a
    // single shift of a 32-bit value.
    const auto residual = static_cast<int>(bits << length >> 1 >> (31 - residualBits));
    // Code -3 with fcode 3 and residual 1 gives ((3 - 1) << 2) + 1 + 1 = 10, and the sign mask
    // then makes it -10.
    const int magnitude = ((((code ^ negative) - negative) - 1) << residualBits) + residual + 1;
    return {((magnitude ^ negative) - negative) & coded, length + residualBits};
}

// Both components from one load: together they take at most 2 * (13 + 6) bits.
struct DifferencePair {
    int x, y;
};

[[gnu::always_inline]] inline DifferencePair readMvdPair(Mpeg4BitReader& reader, int fcode) {
    // The second component needs a full 32-bit window after the first has taken up to 13 + 6 = 19
    // bits.
    static_assert(Mpeg4BitReader::kWordBits >= 32 + 19);
    const uint64_t word = reader.peekWord();
    const Difference x = readMvd(static_cast<uint32_t>(word >> 32), fcode);
    const Difference y = readMvd(static_cast<uint32_t>(word << x.length >> 32), fcode);
    reader.skip(x.length + y.length);
    return {x.value, y.value};
}

// One correction only: a predictor from global motion may leave the result out of range.
int16_t wrapIntoRange(int value, int fcode) {
    // For fcode 1 the range is -32 to 31, so a sum of 35 wraps to -29.
    const int half = 16 << fcode;
    if (value < -half) value += 2 * half;
    if (value >= half) value -= 2 * half;
    return static_cast<int16_t>(value);
}

MotionVector readFrameVector(Mpeg4BitReader& reader, int fcode, MotionVector predictor) {
    const DifferencePair difference = readMvdPair(reader, fcode);
    return {wrapIntoRange(predictor.x + difference.x, fcode), wrapIntoRange(predictor.y + difference.y, fcode)};
}

// The vertical difference is sent in field lines.
MotionVector readFieldVector(Mpeg4BitReader& reader, int fcode, MotionVector predictor) {
    // Halving the predictor turns frame lines into field lines, and doubling the sum turns them
    // back: predictor 7 and difference 2 give 2 * (3 + 2) = 10.
    const DifferencePair difference = readMvdPair(reader, fcode);
    return {wrapIntoRange(predictor.x + difference.x, fcode),
            wrapIntoRange(2 * (predictor.y / 2 + difference.y), fcode)};
}

int16_t median(int16_t a, int16_t b, int16_t c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// Taken per component, so the result need not equal one of the three vectors.
MotionVector median(MotionVector a, MotionVector b, MotionVector c) {
    return {median(a.x, b.x, c.x), median(a.y, b.y, c.y)};
}

// An odd sum rounds to the odd neighbour, a position between samples.
int16_t average(int a, int b) { return static_cast<int16_t>((a + b) >> 1 | ((a + b) & 1)); }

struct Candidate {
    MotionVector vector;  // zero when not available
    bool available = false;
};

[[gnu::always_inline]] inline Candidate candidateAt(const DecoderState& state, int x, int y, int block) {
    const MacroblockMaps& maps = state.maps;
    if (maps.mbTypes(x, y) == MbType::Unavailable) return {};
    const MotionVector vector = maps.mbMotion(x, y)[block];
    if (!state.vol.interlaced || !maps.mbFieldPrediction(x, y).used) return {vector, true};
    // A field-predicted macroblock keeps its second vector in blockMotion. Prediction needs a
    // single vector, so the two are averaged.
    const MotionVector bottom = maps.blockMotion(x, y)[block];
    return {{average(vector.x, bottom.x), average(vector.y, bottom.y)}, true};
}

// The median of three neighbouring blocks, unless only one of them is available.
[[gnu::always_inline]] inline MotionVector predictMotionVector(const DecoderState& state, int block) {
    const int x = state.mb.x;
    const int y = state.mb.y;
    const MotionRecord& own = state.maps.mbMotion(x, y);
    // Odd blocks have their left neighbour inside this macroblock, so its vector must already be
    // stored. Even ones use the right-hand block of the macroblock to the left.
    const Candidate left = block % 2 != 0 ? Candidate{own[block - 1], true} : candidateAt(state, x - 1, y, block + 1);
    if (block >= 2) return median(left.vector, own[0], own[1]);
    // In this row the macroblocks above are not consulted. Without a left neighbour the predictor
    // is zero.
    if (y == state.mb.gobHeaderRow) return left.vector;

    const Candidate above = candidateAt(state, x, y - 1, block + 2);
    const Candidate aboveRight = candidateAt(state, x + 1, y - 1, 2);
    // With two available, the missing one takes part as zero: x values 4 and 6 give median(4, 6,
    // 0) = 4.
    if (left.available + above.available + aboveRight.available > 1) {
        return median(left.vector, above.vector, aboveRight.vector);
    }
    // If none is available, this ends at aboveRight, whose vector is then zero.
    return left.available ? left.vector : above.available ? above.vector : aboveRight.vector;
}

// Wrapping already confines ordinary results, so this rejects only vectors whose predictor was too
// far out for one correction.
bool isInRange(MotionVector vector, int fcode) {
    const auto [low, high] = fcode == 6 ? std::pair(-1024, 1024) : std::pair(-2048, 2047);
    return std::min(vector.x, vector.y) >= low && std::max(vector.x, vector.y) <= high;
}

bool isInInterlacedRange(MotionVector vector) {
    return vector.x >= -2047 && vector.x <= 2046 && vector.y >= -2039 && vector.y <= 2046;
}

}  // namespace

bool decodeMotionVectorsP(Mpeg4BitReader& reader, DecoderState& state) {
    const int fcode = state.vop.vopFcodeForward;
    MotionRecord& record = state.maps.mbMotion(state.mb.x, state.mb.y);
    if (state.mb.type != MbType::Inter4V) {
        const MotionVector vector = readFrameVector(reader, fcode, predictMotionVector(state, 0));
        if (!isInRange(vector, fcode)) return false;
        record.fill(vector);
        return true;
    }
    for (int block = 0; block < kLumaBlocks; ++block) {
        const MotionVector vector = readFrameVector(reader, fcode, predictMotionVector(state, block));
        if (!isInRange(vector, fcode)) return false;
        // Stored before the next pass, since predictMotionVector reads the earlier blocks of this
        // record. After a failure the blocks already decoded stay written.
        record[block] = vector;
    }
    return true;
}

bool decodeInterlacedVectorsP(Mpeg4BitReader& reader, DecoderState& state) {
    const Macroblock& mb = state.mb;
    // Both fields start from this one predictor; the second is not predicted from the first.
    const MotionVector predictor = predictMotionVector(state, 0);
    const auto decodeInto = [&](Grid<MotionRecord>& records) {
        const auto read = mb.fieldPrediction ? readFieldVector : readFrameVector;
        const MotionVector vector = read(reader, state.vop.vopFcodeForward, predictor);
        if (!isInInterlacedRange(vector)) return false;
        records(mb.x, mb.y).fill(vector);
        return true;
    };
    // The bits hold the mbMotion vector first, and the second is not read once the first has
    // failed.
    return decodeInto(state.maps.mbMotion) && (!mb.fieldPrediction || decodeInto(state.maps.blockMotion));
}

void decodeMotionVectorsB(Mpeg4BitReader& reader, int fcode, bool fields, std::array<MotionVector, 2>& vectors) {
    if (fields) {
        for (MotionVector& vector : vectors) vector = readFieldVector(reader, fcode, vector);
    } else {
        // Only the first vector predicts, but both are replaced, so a later field macroblock finds
        // a current predictor for each field.
        vectors.fill(readFrameVector(reader, fcode, vectors[0]));
    }
}

// With fcode 1 there are no residual bits, and the zero predictor keeps each component within -32
// to 31.
MotionVector decodeDirectDelta(Mpeg4BitReader& reader) { return readFrameVector(reader, 1, {}); }

}  // namespace qumo::mpeg4
