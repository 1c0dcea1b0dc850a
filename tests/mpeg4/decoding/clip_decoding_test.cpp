// Clips of the test encoder, decoded through the entry and held against the encoder's own reconstruction. The two
// inverse transforms may differ by one in a sample, and P-VOPs carry that on, so pictures agree to a small margin;
// any fault of syntax or prediction breaks a picture by far more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/mpeg4_writer.h"
#include "support/test_decoder.h"

namespace qumo::test::mpeg4 {
namespace {

struct Difference {
    int largest = 0;
    double meanSquare = 0;
};

// Between a picture and an I420 buffer of its size.
Difference difference(const Frame& expected, const std::vector<uint8_t>& i420) {
    const size_t lumaSize = expected.y.size();
    const size_t chromaSize = expected.u.size();
    Difference d;
    const auto add = [&](const std::vector<uint8_t>& plane, size_t offset) {
        for (size_t i = 0; i < plane.size(); ++i) {
            const int delta = std::abs(plane[i] - i420[offset + i]);
            d.largest = std::max(d.largest, delta);
            d.meanSquare += delta * delta;
        }
    };
    add(expected.y, 0);
    add(expected.u, lumaSize);
    add(expected.v, lumaSize + chromaSize);
    d.meanSquare /= static_cast<double>(lumaSize + 2 * chromaSize);
    return d;
}

constexpr int kMargin = 6;
constexpr double kMeanSquare = 0.5;

// A plain stream shows its pictures in decoding order when small chunks are skipped.
void expectDecodesAsEncoded(const EncodedClip& encoded, bool plain, int margin = kMargin,
                            double meanSquare = kMeanSquare) {
    TestDecoder decoder(encoded.clip.fourCC, encoded.clip.width, encoded.clip.height);
    ASSERT_EQ(decoder.initResult(), RESULT_OK);
    ASSERT_EQ(encoded.clip.chunks.size(), encoded.shown.size());
    DecoderFrameRecord flags{};
    flags.skipSmallChunks = plain ? 1 : 0;
    for (size_t i = 0; i < encoded.clip.chunks.size(); ++i) {
        ASSERT_EQ(decoder.decode(encoded.clip.chunks[i], flags), RESULT_OK) << "chunk " << i;
        const Difference d = difference(encoded.shown[i], decoder.picture);
        EXPECT_LE(d.largest, margin) << "chunk " << i;
        EXPECT_LE(d.meanSquare, meanSquare) << "chunk " << i;
    }
}

struct Case {
    const char* name;
    int width;
    int height;
    EncoderSettings settings;
};

class ClipDecoding : public testing::TestWithParam<Case> {};

TEST_P(ClipDecoding, EveryPictureIsTheEncodersOwn) {
    const Case& c = GetParam();
    const EncodedClip encoded = encodeClip(drawScene(c.width, c.height, 10), c.settings);
    expectDecodesAsEncoded(encoded, !c.settings.packed);

    // The clip reaches the paths that it is meant to.
    if (c.settings.gop > 1) {
        EXPECT_GT(encoded.notCodedMacroblocks, 0);
        EXPECT_GT(encoded.fourVectorMacroblocks, 0);
        EXPECT_GT(encoded.intraMacroblocksInP, 0);
    }
    if (c.settings.bVops > 0) {
        for (const int count : encoded.bMacroblocks) EXPECT_GT(count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipDecoding,
                         testing::Values(Case{"intra", 64, 48, {.gop = 1}}, Case{"p", 96, 64, {}},
                                         Case{"bPacked", 96, 64, {.bVops = 2}},
                                         Case{"bPlain", 96, 64, {.bVops = 1, .packed = false}},
                                         Case{"packets", 96, 64, {.bVops = 2, .packetMacroblocks = 5}},
                                         Case{"stuffing", 64, 48, {.iVopStuffing = true}}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace qumo::test::mpeg4
