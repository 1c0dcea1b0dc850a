// Where every codec puts a planar picture in the caller's buffer, and how many bytes it takes there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fourcc.h"
#include "support/clip.h"
#include "support/family311_clip.h"
#include "support/h264_writer.h"
#include "support/mpeg4_writer.h"
#include "support/qm51_clip.h"

namespace qumo::test {
namespace {

TEST(PlanarPictureSize, EndsWithTheSecondChromaPlane) {
    struct Case {
        int32_t stride, height;
        uint64_t size;
    };
    // Luma, the first chroma plane, the bytes left between the planes, the second chroma plane.
    const Case cases[] = {
        {16, 8, 128 + 32 + 0 + 32},
        {10, 5, 50 + 10 + 2 + 10},
        {11, 6, 66 + 15 + 1 + 15},
        {11, 5, 55 + 10 + 3 + 10},
        {129, 131, 16899 + 4160 + 64 + 4160},
        {1, 1, 1},
        {3, 1, 3},
        {0, 7, 0},
        {-16, 8, 0},
        {16, -8, 0},
        // 2^62 - 2^32 + 1 luma bytes: nothing overflows.
        {INT32_MAX, INT32_MAX, 4611686014132420609u + 1152921503533105152u + 1152921502459363329u},
    };
    for (const Case& c : cases) EXPECT_EQ(planarPictureSize(c.stride, c.height), c.size) << c.stride << "x" << c.height;
}

// One decode of a clip's pictures into a buffer filled with `fill`, which holds the planar picture of `stride` and
// more: what it holds after each picture.
struct Decoded {
    std::vector<Bytes> pictures;
    DecoderResult result = RESULT_OK;
};

constexpr size_t kTail = 64;

Decoded decodeInto(uint32_t codec, const Clip& clip, int width, int height, int stride, uint8_t fill) {
    DecoderInitRecord init{};
    init.format = {OUTPUT_I420, 12, width, height};
    init.inputFourCC = codec;
    init.frameWidth = clip.width;
    init.frameHeight = clip.height;
    DecoderEntry entry = selectDecoderEntry(codec);
    void* handle = nullptr;
    Decoded decoded;
    if ((decoded.result = entry(nullptr, OP_INIT, &handle, &init)) != RESULT_OK) return decoded;
    if ((decoded.result = entry(handle, OP_SET_OPTION, &init.format, nullptr)) != RESULT_OK) return decoded;
    Bytes buffer(planarPictureSize(stride, height) + kTail, fill);
    for (const Bytes& chunk : clip.chunks) {
        DecoderFrameRecord frame{};
        frame.input = chunk.data();
        frame.inputLength = static_cast<int32_t>(chunk.size());
        frame.output = buffer.data();
        frame.outputStride = stride;
        frame.keepInput = 1;
        if ((decoded.result = entry(handle, OP_DECODE, &frame, nullptr)) != RESULT_OK) break;
        decoded.pictures.push_back(buffer);
    }
    entry(handle, OP_RELEASE, nullptr, nullptr);
    return decoded;
}

// 'w' for each byte that a decode wrote, which the two fills of the buffer agree on, and '.' for each one left alone.
std::string writtenMap(const Bytes& first, const Bytes& second) {
    std::string map;
    for (size_t i = 0; i < first.size(); ++i) map += first[i] == second[i] ? 'w' : '.';
    return map;
}

std::string expectedMap(int width, int height, int stride, size_t bytes) {
    std::string map(bytes, '.');
    const size_t luma = size_t(stride) * height, chromaStride = stride / 2;
    for (int row = 0; row < height; ++row) map.replace(size_t(row) * stride, width, width, 'w');
    for (const size_t plane : {luma, luma + luma / 4}) {
        for (int row = 0; row < height / 2; ++row) map.replace(plane + row * chromaStride, width / 2, width / 2, 'w');
    }
    return map;
}

visual::Frame gradient(int width, int height, int shift) {
    visual::Frame frame(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) frame.luma(x, row) = static_cast<uint8_t>(40 + 3 * x + 5 * row + shift);
    }
    for (size_t i = 0; i < frame.u.size(); ++i) frame.u[i] = static_cast<uint8_t>(60 + i % 90), frame.v[i] = 170;
    return frame;
}

Clip mpeg4Clip(int width, int height) {
    return visual::encodeClip({gradient(width, height, 0), gradient(width, height, 7)}).clip;
}

Bytes rawPicture(int width, int height) {
    Bytes chunk(planarPictureSize(width, height));
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(30 + i % 190);
    return chunk;
}

// Each codec writes exactly the samples of the picture where the public header says, the second chroma plane last,
// and nothing past planarPictureSize: at odd widths, odd heights, both, and a stride wider than the picture where
// the codec takes one. MPEG-4 writes its first picture whole and the second, into the same buffer, macroblock by
// macroblock.
TEST(PlanarLayout, EveryCodecWritesWithinThePlanarPictureSize) {
    struct Case {
        const char* name;
        uint32_t codec;
        Clip clip;
        int width, height;
        bool takesStride;
    };
    std::vector<Case> cases;
    for (const auto& [width, height] : {std::pair{11, 6}, {10, 5}, {13, 7}, {37, 19}}) {
        cases.push_back({"MPEG-4", fourCC("QM50"), mpeg4Clip(width, height), width, height, true});
        cases.push_back({"older family", fourCC("QUM4"), family::makeClip(width, height, 2), width, height, true});
        const Bytes raw = rawPicture(width, height);
        cases.push_back({"raw", fourCC("QYUV"), Clip{fourCC("QYUV"), width, height, {raw}}, width, height, false});
        // A picture of whole macroblocks, cut to the size that the caller declares.
        cases.push_back({"H.264", fourCC("QAVC"), avc::makeClip(3, 2, 2), width, height, false});
    }
    cases.push_back({"QM51", fourCC("QM51"), toQm51(mpeg4Clip(37, 19)), 37, 19, true});
    cases.push_back({"QM51", fourCC("QM51"), toQm51(mpeg4Clip(36, 21)), 36, 21, true});

    for (const Case& c : cases) {
        for (const int stride : {c.width, c.width + 5}) {
            if (stride != c.width && !c.takesStride) continue;
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                         ", stride " + std::to_string(stride));
            const Decoded zeros = decodeInto(c.codec, c.clip, c.width, c.height, stride, 0x00);
            const Decoded ones = decodeInto(c.codec, c.clip, c.width, c.height, stride, 0xFF);
            ASSERT_EQ(zeros.result, RESULT_OK);
            ASSERT_EQ(zeros.pictures.size(), c.clip.chunks.size());
            const size_t bytes = planarPictureSize(stride, c.height) + kTail;
            for (size_t i = 0; i < zeros.pictures.size(); ++i) {
                EXPECT_EQ(writtenMap(zeros.pictures[i], ones.pictures[i]),
                          expectedMap(c.width, c.height, stride, bytes))
                    << "picture " << i;
            }
        }
    }
}

}  // namespace
}  // namespace qumo::test
