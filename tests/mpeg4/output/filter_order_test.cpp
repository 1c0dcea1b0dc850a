// The kernels have their own tests. These check that every road calls them on the right blocks in the right order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "mpeg4/core/kernel_table.h"
#include "mpeg4/output/output_rig.h"
#include "mpeg4/output/output_stage.h"

namespace qumo::mpeg4 {
namespace {

using namespace postproc;

// A picture of 90 by 170 takes 6 by 11 macroblocks, or 96 by 176 samples, so the last column and
// the last row of macroblocks are shown only in part.
constexpr int kWidth = 90;
constexpr int kHeight = 170;
constexpr int kColumns = 6;
constexpr int kRows = 11;
constexpr int kWarmthLevel = 4;
constexpr int kLogoAlpha = 150;

// The roads written out one macroblock at a time on a single thread, with state of their own.
class Model {
public:
    Model(const DecoderState& state, FilterFlags flags, bool effects)
        : state_(state),
          flags_(flags),
          effects_(effects),
          stride_(state.geometry.lumaStride),
          columns_(state.geometry.mbWidth),
          rows_(state.geometry.mbHeight) {
        // All three planes get the size of luma, more than chroma needs at half the stride and
        // half the rows. The vectors must keep their size from here on, as planes points into
        // them.
        for (Bytes& plane : samples_) plane.resize(stride_ * 16 * rows_);
        planes = {samples_[0].data(), samples_[1].data(), samples_[2].data()};
        EXPECT_TRUE(allocDeringGrids(grids_, state.geometry.frameWidth, state.geometry.frameHeight));
        warmthReset(warmth_, stride_, 16, 16);
        // The kernel is given the distance from the highest level, not the level that the option
        // takes.
        kernels_.warmthInit(warmth_, kMaxWarmthLevel - kWarmthLevel);
    }

    // Deblocking a macroblock still changes samples of the one above it. So without deringing the
    // effects follow one row behind: of 11 rows, the first pass finishes rows 0 to 9 and the
    // second only row 10. With deringing, both deringing and effects wait for the second pass,
    // which then covers every row.
    void macroblockRoad() {
        const bool deringing = flags_ & kDeringLuma;
        forRows(0, rows_, [&](int x, int y) {
            deblock(x, y);
            if (deringing) {
                measure(x, y);
            } else if (y > 0) {
                addEffects(x, y - 1);
            }
        });
        forRows(deringing ? 0 : rows_ - 1, rows_, [&](int x, int y) {
            if (deringing) dering(x, y);
            addEffects(x, y);
        });
        // The strengths of this picture become the previous ones for the next, so this must happen
        // exactly once per picture, whether or not anything was deringed.
        std::swap(grids_.strength, grids_.previousStrength);
    }

    // Whatever the number of bands.
    void pictureRoad() {
        forRows(0, rows_, [&](int x, int y) { deblock(x, y); });
        if (flags_ & kDeringLuma) {
            forRows(0, rows_, [&](int x, int y) {
                // Measuring waits for the deblocking of the whole picture, but comes after the
                // deringing of the macroblocks earlier in raster order. Splitting this into two
                // passes would change what is measured.
                measure(x, y);
                dering(x, y);
            });
        }
        forRows(0, rows_, [&](int x, int y) { addEffects(x, y); });
        std::swap(grids_.strength, grids_.previousStrength);
    }

    Planes planes;

private:
    // Raster order, with `to` excluded. With 6 columns, macroblock 13 is column 1 of row 2.
    void forRows(int from, int to, const auto& action) const {
        for (int mb = from * columns_; mb < to * columns_; ++mb) action(mb % columns_, mb / columns_);
    }

    void deblock(int x, int y) {
        const Planes& src = state_.displayPicture;
        const Grid<uint8_t>& quantisers = state_.maps.mbQuant;
        // Nothing else fills the planes, so the kernel has to carry the samples over from the
        // source even when no filter flag is set.
        kernels_.deblockMacroblock({{src[0], src[1], src[2]},
                                    stride_,
                                    {planes[0], planes[1], planes[2]},
                                    stride_,
                                    &quantisers(0, 0),
                                    quantisers.stride(),
                                    flags_},
                                   x, y);
    }

    // Indices 0 to 3 are the luma blocks in raster order, 4 and 5 the two chroma planes. Luma
    // positions count blocks of 8 by 8: index 3 of macroblock (2, 1) is block (5, 3), whose corner
    // is sample (40, 24). Chroma has one block per macroblock, so its position is that of the
    // macroblock, and 4 * y * stride_ is 8 * y rows of half the stride. Its type and vector stay
    // at their defaults.
    DeringBlock block(int x, int y, int index) const {
        const int qp = state_.maps.mbQuant(x, y);
        if (index >= 4) return {planes[index - 3] + 4 * y * stride_ + 8 * x, stride_ / 2, Plane(index - 3), x, y, qp};
        const int blockX = 2 * x + (index & 1);
        const int blockY = 2 * y + (index >> 1);
        const MotionVector vector = state_.maps.mbMotion(x, y)[index];
        return {planes[0] + 8 * blockY * stride_ + 8 * blockX, stride_,  kPlaneY, blockX, blockY, qp,
                state_.maps.mbTypes(x, y) == MbType::Intra,    vector.x, vector.y};
    }

    void measure(int x, int y) {
        // The portable function is called by name because the table's pointer may be null. All six
        // blocks are measured, even when the flags leave chroma without deringing.
        for (int index = 0; index < 6; ++index) storeBlockActivity_generic(grids_, block(x, y, index));
    }

    void dering(int x, int y) {
        // Macroblocks on the border of the picture are not deringed. Of 6 by 11, that leaves
        // columns 1 to 4 of rows 1 to 9.
        if (x < 1 || x > columns_ - 2 || y < 1 || y > rows_ - 2) return;
        for (int index = 0; index < (flags_ & kDeringChroma ? 6 : 4); ++index) {
            kernels_.deringBlock8x8(grids_, block(x, y, index));
        }
    }

    // The small logo covers macroblocks 2 to 4 of row 9.
    void addEffects(int x, int y) {
        if (!effects_) return;
        uint8_t* luma = planes[0] + 16 * y * stride_ + 16 * x;
        // The warmth comes first, so that the logo is blended over samples that already have it.
        kernels_.warmthBlock16x16(warmth_, luma, 16 * x);
        if (y != 9 || x < 2 || x > 4) return;
        // The bitmap is 48 samples wide, three macroblocks, so column 4 starts at its sample 32.
        kernels_.blendLogo16x16(luma, stride_, smallLogoBitmap.samples + 16 * (x - 2), 48, kLogoAlpha);
    }

    const PostprocKernels& kernels_ = initKernelTable().postproc;
    // Held by reference: the model sees the picture and the maps as they are when a road is
    // called, so it has to run after a picture is drawn and before the rig outputs it.
    const DecoderState& state_;
    FilterFlags flags_;
    bool effects_;
    int stride_;
    int columns_;
    int rows_;
    std::array<Bytes, 3> samples_;
    DeringGrids grids_;
    WarmthState warmth_;
};

struct Route {
    const char* name;
    OutputFormatRecord format;
    Road road;
    int bands;
    int announced;  // macroblocks; none when the picture shown is not the one decoded
};

// The band counts go from one to more than the 11 rows of macroblocks. The negative height asks
// for RGB rows from the top down.
constexpr Route kRoutes[] = {
    {"I420, 1 band", {OUTPUT_I420, 12, kWidth, kHeight}, Road::Picture, 1, INT32_MAX},
    {"YV12, 2 bands", {OUTPUT_YV12, 12, kWidth, kHeight}, Road::Picture, 2, INT32_MAX},
    {"YUY2, 3 bands", {OUTPUT_YUY2, 16, kWidth, kHeight}, Road::Picture, 3, INT32_MAX},
    {"UYVY, 2 bands", {OUTPUT_UYVY, 16, kWidth, kHeight}, Road::Picture, 2, INT32_MAX},
    {"I420, 4 bands", {OUTPUT_I420, 12, kWidth, kHeight}, Road::Picture, 4, INT32_MAX},
    {"YUY2, 16 bands", {OUTPUT_YUY2, 16, kWidth, kHeight}, Road::Picture, 16, INT32_MAX},
    {"I420 by macroblocks", {OUTPUT_I420, 12, kWidth, kHeight}, Road::Macroblock, 2, INT32_MAX},
    {"UYVY deferred", {OUTPUT_UYVY, 16, kWidth, kHeight}, Road::Macroblock, 3, 0},
    {"RGB32", {OUTPUT_RGB, 32, kWidth, kHeight}, Road::Macroblock, 1, INT32_MAX},
    {"RGB24 deferred", {OUTPUT_RGB, 24, kWidth, -kHeight}, Road::Macroblock, 4, 0},
};

// The fourth frame buffer is left out: it is the one that the filters write to.
Bytes slotSamples(const DecoderInstance& instance) {
    Bytes all;
    for (int slot = 0; slot < 3; ++slot) {
        all.insert(all.end(), instance.frameBuffers[slot].begin(), instance.frameBuffers[slot].end());
    }
    return all;
}

void checkPictures(const Route& route, int deblockLevel, int deringLevel, bool effects) {
    OutputRig rig(kWidth, kHeight, route.format, route.road);
    rig.state().output.bandCount = route.bands;
    rig.set(OPTION_DEBLOCK, deblockLevel);
    rig.set(OPTION_DERING, deringLevel);
    rig.set(OPTION_WARMTH, effects ? kWarmthLevel : 0);
    rig.set(OPTION_HIDE_LOGO, !effects);
    rig.state().output.logoAlpha = kLogoAlpha;
    // A level sets that many low bits of its own group of four: deblocking 4 gives 0x0F and
    // deringing 2 gives 0x30, together 0x3F.
    Model model(rig.state(), ((1 << deblockLevel) - 1) | ((1 << deringLevel) - 1) << 4, effects);

    // The second picture brings in what the first cannot: strengths left by an earlier picture,
    // and macroblocks that are inter or not coded.
    for (const VopType type : {VopType::I, VopType::P}) {
        rig.draw(type);
        const Bytes slots = slotSamples(*rig.instance);
        // The model goes first, because the rig's output ends by swapping the references that the
        // model reads.
        if (route.road == Road::Picture) {
            model.pictureRoad();
        } else {
            model.macroblockRoad();
        }
        rig.output(route.announced);
        // Three things must hold: the buffer shows the model's picture, the state names the
        // picture that was written, and the references kept their samples.
        ASSERT_TRUE(rig.buffer == rig.expectedBuffer(model.planes));
        ASSERT_TRUE(rig.buffer == rig.expectedBuffer(rig.state().output.lastWrittenPicture));
        ASSERT_TRUE(slotSamples(*rig.instance) == slots);
    }
}

TEST(FilterOrder, EveryLevelOnEveryRoad) {
    const std::pair<int, int> levels[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {0, 2}};
    for (const Route& route : kRoutes) {
        for (const auto& [deblockLevel, deringLevel] : levels) {
            for (const bool effects : {false, true}) {
                SCOPED_TRACE(testing::Message() << route.name << ", deblocking " << deblockLevel << ", deringing "
                                                << deringLevel << ", effects " << effects);
                checkPictures(route, deblockLevel, deringLevel, effects);
            }
        }
    }
}

// 16 bands are more than the rows of macroblocks in either test that uses these counts, 15 at a
// height of 240 and 11 at 170.
constexpr int kBandCounts[] = {1, 2, 3, 16};

// A picture must not change with the number of processors. Every number of bands gives the picture of one thread that
// deblocks every macroblock once, in raster order, and then derings every macroblock once, in raster order. That is
// the picture of the macroblock road too, but for the activities that the portable deringing measures: the macroblock
// road measures a macroblock as soon as it is deblocked, before the macroblocks to its right and below have filtered
// their edges with it.
TEST(FilterOrder, EveryBandCountGivesOnePictureOnBothRoads) {
    constexpr OutputFormatRecord kFormat = {OUTPUT_I420, 12, 320, 240};
    const bool measuresActivity = initKernelTable().postproc.storeBlockActivity != nullptr;
    std::array<Bytes, 2> firstOfRoad;
    for (const Road road : {Road::Picture, Road::Macroblock}) {
        for (const int bands : kBandCounts) {
            SCOPED_TRACE(testing::Message()
                         << (road == Road::Picture ? "picture" : "macroblock") << " road, " << bands << " bands");
            OutputRig rig(kFormat.width, kFormat.height, kFormat, road);
            rig.state().output.bandCount = bands;
            rig.set(OPTION_POSTPROC_LEVEL, 6);  // every filter
            // The flags are copied into the model, so the level must be set before this line.
            Model model(rig.state(), rig.state().output.postprocFlags, false);
            Bytes pictures;
            for (const VopType type : {VopType::I, VopType::P}) {
                rig.draw(type);
                road == Road::Picture ? model.pictureRoad() : model.macroblockRoad();
                rig.output();
                ASSERT_TRUE(rig.buffer == rig.expectedBuffer(model.planes));
                pictures.insert(pictures.end(), rig.buffer.begin(), rig.buffer.end());
            }
            // Both roads share entry 0 unless the kernels measure activities; then the macroblock
            // road is compared only with itself, in entry 1. Comparing across rigs relies on each
            // one drawing the same random pictures.
            Bytes& first = firstOfRoad[measuresActivity && road == Road::Macroblock];
            if (first.empty()) first = pictures;
            EXPECT_TRUE(pictures == first);
        }
    }
}

// Deblocking a macroblock reads the rows above it only once they are filtered. So what the frame held before, from
// another picture or from none, never shows.
TEST(FilterOrder, ThePictureRoadIgnoresWhatTheFrameHeld) {
    for (const int bands : kBandCounts) {
        Bytes first;
        // The slope below runs from 96 to 125, and these values, 96, 112 and 128, lie in or next
        // to that range, so a stale row would not stand out as a sharp edge.
        for (const uint8_t held : {0x60, 0x70, 0x80}) {
            OutputRig rig(kWidth, kHeight, kRoutes[0].format);
            rig.state().output.bandCount = bands;
            rig.set(OPTION_DEBLOCK, 4);
            rig.set(OPTION_DERING, 2);
            rig.draw(VopType::I);
            // A gentle slope under a coarse quantiser is flat enough for the smoothing that reaches furthest.
            DecoderState& state = rig.state();
            for (int y = 0; y < 16 * kRows; ++y) {
                std::fill_n(state.displayPicture[kPlaneY] + y * state.geometry.lumaStride, 16 * kColumns, 96 + y / 6);
            }
            state.maps.mbQuant.fill(16);
            // This has to come after drawing and right before the output, so that the filters meet
            // these samples in the frame they write.
            std::ranges::fill(rig.instance->frameBuffers[3], held);
            rig.output();
            if (first.empty()) first = rig.buffer;
            EXPECT_TRUE(rig.buffer == first) << bands << " bands, frame held " << int{held};
        }
    }
}

}  // namespace
}  // namespace qumo::mpeg4
