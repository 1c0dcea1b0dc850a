// Motion compensation of single macroblocks, on a decoder's own frame buffers, against positions and values worked
// out by hand from ISO/IEC 14496-2 and from the limits of our borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "mpeg4/motion/chroma_vectors.h"
#include "mpeg4/motion/direct_mode.h"
#include "mpeg4/motion/global_motion.h"
#include "mpeg4/motion/gmc_params.h"
#include "mpeg4/motion/prediction.h"
#include "support/random.h"

namespace qumo::test {
namespace {

using namespace mpeg4;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

constexpr MotionVector vec(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

// A decoder of 64x48 pictures whose reference holds noise everywhere, its borders too.
class Rig {
public:
    explicit Rig(CoreVersion version = CoreVersion::Generic) {
        createDecoder(instance, version);
        state.width = kWidth;
        state.height = kHeight;
        EXPECT_EQ(allocFrameBuffers(instance), RESULT_OK);
        Random random(7);
        for (uint8_t& sample : instance.frameBuffers[1]) sample = static_cast<uint8_t>(random.between(0, 255));
        selectMcFunctions(instance);
    }

    uint8_t reference(int plane, int x, int y) const { return instance.slotB[plane][y * stride(plane) + x]; }
    uint8_t predicted(int plane, int x, int y) const { return instance.slotC[plane][y * stride(plane) + x]; }
    int stride(int plane) const { return plane == 0 ? state.geometry.lumaStride : state.geometry.chromaStride; }

    void atMacroblock(int x, int y) {
        state.mb.x = x;
        state.mb.y = y;
    }

    // Where the macroblock's block of `plane` differs from `expected` (x, y in the block), or -1.
    template <class Expected>
    int firstDifference(int plane, Expected expected) const {
        const int size = plane == 0 ? 16 : 8;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (predicted(plane, size * state.mb.x + x, size * state.mb.y + y) != expected(x, y))
                    return y * size + x;
            }
        }
        return -1;
    }

    DecoderInstance instance;
    DecoderState& state = instance.state;
};

struct FarVector {
    const char* name;
    bool quarterSample;
    bool field;
    int direction;  // -1 up and left, at the first macroblock; +1 down and right, at the last
};

class FarVectors : public testing::TestWithParam<FarVector> {};

// However far a vector points, the block starts no further out than the border's outer edge (16 luma samples, 8
// chroma samples, half as many lines of a field) or than the clip extent, and a fraction clipped away is lost.
TEST_P(FarVectors, StopAtTheEdgeOfTheBorder) {
    const FarVector& c = GetParam();
    const auto rig = std::make_unique<Rig>();
    DecoderState& state = rig->state;
    state.vol.quarterSample = c.quarterSample;
    const int far = c.direction * (c.quarterSample ? 4001 : 2001);
    rig->atMacroblock(c.direction < 0 ? 0 : 3, c.direction < 0 ? 0 : 2);
    state.maps.mbMotion(state.mb.x, state.mb.y).fill(vec(far, far));
    state.maps.blockMotion(state.mb.x, state.mb.y).fill(vec(far, far));
    state.mb.type = MbType::Inter;
    state.vol.interlaced = c.field;
    state.mb.fieldPrediction = c.field;
    state.mb.forwardFields = {1, 0};
    predictMacroblockP(rig->instance);

    for (int plane = 0; plane < 3; ++plane) {
        const int border = plane == 0 ? kLumaBorder : kChromaBorder;
        const int left = c.direction < 0 ? -border : plane == 0 ? kWidth : kWidth / 2;
        const int top = c.direction < 0 ? -border : plane == 0 ? kHeight : kHeight / 2;
        const auto expected = [&](int x, int y) {
            if (!c.field) return rig->reference(plane, left + x, top + y);
            // Line y of the macroblock is of field y & 1, which comes from the other field of the reference.
            const int fieldLine = top / 2 + y / 2;
            return rig->reference(plane, left + x, 2 * fieldLine + 1 - (y & 1));
        };
        EXPECT_EQ(rig->firstDifference(plane, expected), -1) << "plane " << plane;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Motion, FarVectors,
    testing::Values(FarVector{"halfSampleUp", false, false, -1}, FarVector{"halfSampleDown", false, false, 1},
                    FarVector{"quarterSampleUp", true, false, -1}, FarVector{"quarterSampleDown", true, false, 1},
                    FarVector{"fieldsUp", false, true, -1}, FarVector{"fieldsDown", false, true, 1},
                    FarVector{"quarterSampleFieldsUp", true, true, -1},
                    FarVector{"quarterSampleFieldsDown", true, true, 1}),
    [](const auto& test) { return test.param.name; });

// The last position with a fraction reads the block and one more column and row, right to the border's last
// sample, and mirrors beyond: no other sample of the reference counts.
TEST(QuarterSamplePrediction, AtTheFurthestPositionReadsOnlyItsOwnSamples) {
    for (int fraction = 1; fraction < 16; ++fraction) {
        SCOPED_TRACE(fraction);
        const auto rig = std::make_unique<Rig>();
        DecoderState& state = rig->state;
        state.vol.quarterSample = true;
        state.vop.roundingType = fraction & 1;
        selectMcFunctions(rig->instance);
        // From the last macroblock, at (48, 32), to (63, 47) and the fraction.
        rig->atMacroblock(3, 2);
        const int whole = 4 * (kLumaBorder - 1);
        state.maps.mbMotion(3, 2).fill(vec(whole + fraction % 4, whole + fraction / 4));
        const auto predict = [&] {
            predictMacroblockP(rig->instance);
            std::vector<uint8_t> block;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) block.push_back(rig->predicted(0, 48 + x, 32 + y));
            }
            return block;
        };
        const std::vector<uint8_t> first = predict();

        const int stride = rig->stride(0);
        const uint8_t* corner = rig->instance.slotB[0] + 47 * stride + 63;
        for (uint8_t& sample : rig->instance.frameBuffers[1]) {
            const ptrdiff_t offset = &sample - corner;
            if (offset < 0 || offset / stride > 16 || offset % stride > 16) sample = static_cast<uint8_t>(~sample);
        }
        EXPECT_EQ(predict(), first);
    }
}

// The chroma vectors of quarter-sample P-VOPs, one vector each: by the standard's table of eighths, halved toward
// zero first (most encoders), or halved twice (encoder versions 400 to 502).
TEST(ChromaVectors, FollowTheRoundingOfTheirEncoder) {
    struct Case {
        int luma, standard, truncated, old;
    };
    const Case cases[] = {{1, 0, 0, 1}, {7, 2, 1, 1}, {-1, 0, 0, -1}, {5, 1, 1, 1}, {-5, -1, -1, -1}};
    DecoderState state;
    state.vol.quarterSample = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.luma);
        state.encoder.streamWorkarounds = 0;
        EXPECT_EQ(chromaVectorP(state, vec(c.luma, -c.luma)), vec(c.standard, -c.standard));
        state.encoder.add(Workaround::TruncatedChromaVector);
        EXPECT_EQ(chromaVectorP(state, vec(c.luma, -c.luma)), vec(c.truncated, -c.truncated));
        state.encoder.add(Workaround::OldQuarterSample);
        EXPECT_EQ(chromaVectorP(state, vec(c.luma, -c.luma)), vec(c.old, -c.old));
    }

    // Half-sample VOPs: any fraction becomes a half; four vectors by the table of sixteenths of their sum.
    state.vol.quarterSample = false;
    for (const auto& [luma, chroma] : {std::pair{3, 1}, {4, 2}, {-3, -1}, {-4, -2}, {5, 3}}) {
        EXPECT_EQ(chromaVectorP(state, vec(luma, 0)), vec(chroma, 0)) << luma;
    }
    for (const auto& [sum, chroma] : {std::pair{3, 1}, {16, 2}, {30, 4}, {-17, -2}}) {
        const MotionRecord four{vec(sum - 3 * (sum / 4), 0), vec(sum / 4, 0), vec(sum / 4, 0), vec(sum / 4, 0)};
        EXPECT_EQ(chromaVectorP(state, four), vec(chroma, 0)) << sum;
    }
}

TEST(DirectMode, DividesTheColocatedVectorByTime) {
    const DirectVectors noDelta = directVectors(vec(5, -3), vec(0, 0), 1, 2);
    EXPECT_EQ(noDelta.forward, vec(2, -1));
    EXPECT_EQ(noDelta.backward, vec(-2, 1));
    const DirectVectors delta = directVectors(vec(5, -3), vec(1, 0), 1, 2);
    EXPECT_EQ(delta.forward, vec(3, -1));
    EXPECT_EQ(delta.backward, vec(-2, 1));

    // Without a distance between the references, the delta alone is left.
    const DirectVectors noDistance = directVectors(vec(5, -3), vec(1, 0), 1, 0);
    EXPECT_EQ(noDistance.forward, vec(1, 0));
    EXPECT_EQ(noDistance.backward, vec(1, 0));

    // A field predicted from the other field of its reference is a field period nearer or further, by which field
    // comes first.
    EXPECT_EQ(compareRef(0, 0, 1), 0);
    EXPECT_EQ(compareRef(0, 1, 1), -1);
    EXPECT_EQ(compareRef(1, 0, 1), 1);
    EXPECT_EQ(compareRef(1, 0, 0), -1);
}

TEST(BidirectionalPrediction, AModeOutsideTheFourLeavesTheMacroblock) {
    const auto rig = std::make_unique<Rig>();
    const std::vector<uint8_t> before(rig->instance.frameBuffers[0].begin(), rig->instance.frameBuffers[0].end());
    for (const int mode : {4, -1}) predictMacroblockB(rig->instance, static_cast<BMode>(mode));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), rig->instance.frameBuffers[0].begin()));
}

// One warping point moves the picture as a whole, by the trajectory's half samples, at any accuracy.
class OneWarpingPoint : public testing::Test {
protected:
    void SetUp() override {
        rig = std::make_unique<Rig>();
        DecoderState& state = rig->state;
        state.vol.spriteWarpingAccuracy = 1;
        state.vol.noOfSpriteWarpingPoints = 1;
        state.vop.spriteTrajectory[0] = vec(3, -2);
        computeGmcParams(state);
        selectGmcRoutines(state, 1);
        rig->atMacroblock(1, 1);
    }

    // The plane's samples at (x + dx / 16, y + dy / 16), the fraction weighting the next sample.
    void expectMoved(int plane, int dx, int dy) {
        const int size = plane == 0 ? 16 : 8;
        const int fx = dx & 15;
        const int fy = dy & 15;
        const auto expected = [&](int x, int y) {
            const auto at = [&](int i, int j) {
                const DecoderState& state = rig->state;
                return rig->reference(plane, size * state.mb.x + x + (dx >> 4) + i,
                                      size * state.mb.y + y + (dy >> 4) + j);
            };
            const int upper = (16 - fx) * at(0, 0) + fx * at(1, 0);
            const int lower = (16 - fx) * at(0, 1) + fx * at(1, 1);
            return static_cast<uint8_t>(((16 - fy) * upper + fy * lower + 128 - rig->state.vop.roundingType) >> 8);
        };
        EXPECT_EQ(rig->firstDifference(plane, expected), -1) << "plane " << plane;
    }

    std::unique_ptr<Rig> rig;
};

TEST_F(OneWarpingPoint, MovesLumaAndChromaBySixteenthsOfASample) {
    gmcPredictMacroblock(rig->instance);
    expectMoved(0, 24, -16);
    expectMoved(1, 12, -8);
    expectMoved(2, 12, -8);
    EXPECT_EQ(gmcMotionVector(rig->state), vec(3, -2));
    rig->state.vol.quarterSample = true;
    EXPECT_EQ(gmcMotionVector(rig->state), vec(6, -4));
}

// Builds 370 to 413 of encoder version 500 gave the trajectory in steps of the warping accuracy.
TEST_F(OneWarpingPoint, InEarlyBuildsCountsInStepsOfTheAccuracy) {
    rig->state.encoder.encoderVersion = 500;
    rig->state.encoder.encoderBuild = 400;
    rig->state.vop.roundingType = 1;
    gmcPredictMacroblock(rig->instance);
    expectMoved(0, 12, -8);
    expectMoved(1, 6, -4);
    EXPECT_EQ(gmcMotionVector(rig->state), vec(3, -2));
}

// 20 samples to the left of the picture is beyond the border: luma stops 15 samples out, chroma 7.5.
TEST_F(OneWarpingPoint, StopsInsideTheBorder) {
    rig->atMacroblock(0, 0);
    rig->state.vop.spriteTrajectory[0] = vec(-40, 0);
    computeGmcParams(rig->state);
    gmcPredictMacroblock(rig->instance);
    expectMoved(0, -240, 0);
    expectMoved(1, -120, 0);
}

// A layer of two points whose second one rests takes the one-point route, but chroma moves as the two-point
// transform rounds it: at half-sample accuracy, by a half chroma sample where luma moves by a half sample.
TEST_F(OneWarpingPoint, InALayerOfTwoPointsMovesChromaByItsOwnTransform) {
    DecoderState& state = rig->state;
    state.vol.spriteWarpingAccuracy = 0;
    state.vop.spriteTrajectory[0] = vec(1, 0);
    computeGmcParams(state);
    gmcPredictMacroblock(rig->instance);
    expectMoved(0, 8, 0);
    expectMoved(1, 4, 0);

    state.vol.noOfSpriteWarpingPoints = 2;
    computeGmcParams(state);
    gmcPredictMacroblock(rig->instance);
    expectMoved(0, 8, 0);
    expectMoved(1, 8, 0);
}

// With two points that move the picture as one, the vector of a macroblock is that move, within the f_code's range.
TEST(GlobalMotionVector, IsTheMeanMoveWithinTheRangeOfTheFcode) {
    struct Case {
        int move, fcode;
        bool quarterSample;
        int expected;
    };
    const Case cases[] = {{200, 1, false, 31},  {-200, 1, false, -32}, {200, 3, false, 127},
                          {200, 4, false, 200}, {200, 4, true, 127},   {-200, 6, true, -400}};
    DecoderState state;
    state.geometry.frameWidth = kWidth;
    state.geometry.frameHeight = kHeight;
    state.vol.noOfSpriteWarpingPoints = 2;
    state.vol.spriteWarpingAccuracy = 3;
    state.encoder.add(Workaround::NarrowGmcVectorRange);
    state.mb.x = 2;
    state.mb.y = 1;
    selectGmcRoutines(state, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        state.vop.spriteTrajectory = {vec(c.move, 0), vec(0, 0)};
        state.vop.vopFcodeForward = c.fcode;
        state.vol.quarterSample = c.quarterSample;
        computeGmcParams(state);
        EXPECT_EQ(gmcMotionVector(state), vec(c.expected, 0));
    }
}

// Three points that do not move: each point maps to s times itself.
TEST(GlobalMotionParams, ThreePointsAtRestMapEveryPointToItself) {
    for (const int accuracy : {0, 1, 2, 3}) {
        const int s = 2 << accuracy;
        GmcWarpParams luma, chroma;
        gmcParams3Points(720, 576, s, SpriteTrajectory{}, luma, chroma, true);
        EXPECT_EQ(luma.coefB, 0);
        EXPECT_EQ(luma.coefC, 0);
        for (const GmcPoint point : {GmcPoint{0, 0}, GmcPoint{719, 575}, GmcPoint{-16, 300}}) {
            const GmcPoint moved = gmcTransformPoint(point, luma);
            EXPECT_EQ(moved.x, s * point.x);
            EXPECT_EQ(moved.y, s * point.y);
        }
        // The chroma sample (x, y) is passed as (4 x + 1, 4 y + 1).
        const GmcPoint moved = gmcTransformPointPacked({4 * 100 + 1, 4 * 200 + 1}, chroma);
        EXPECT_EQ(moved.x, s * 100);
        EXPECT_EQ(moved.y, s * 200);
    }
}

}  // namespace
}  // namespace qumo::test
