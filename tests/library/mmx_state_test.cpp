// A 32-bit caller computes in the x87 registers, which the MMX kernels share. So every operation of every entry
// returns with the MMX state empty: after whole pictures, damaged ones and pictures that were only half decoded, in
// every output format or none, and with all the postprocessing. Only a 32-bit build is sure to use the MMX registers at
// all.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/clip.h"
#include "support/family311_clip.h"
#include "support/mmx_state.h"
#include "support/qm51_clip.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

constexpr size_t kChunksOfEachClip = 8;

std::string nameOf(uint32_t code) {
    if (code == OUTPUT_RGB) return "RGB";
    if (code == OUTPUT_BITFIELDS) return "BITFIELDS";
    return {static_cast<char>(code), static_cast<char>(code >> 8), static_cast<char>(code >> 16),
            static_cast<char>(code >> 24)};
}

Clip firstChunks(Clip clip) {
    clip.chunks.resize(std::min(clip.chunks.size(), kChunksOfEachClip));
    return clip;
}

Clip sharedClip(const char* name) { return firstChunks(readAvi(sharedStreams() / name)); }

// Damage: the first half of a chunk, and the chunk with every 37th byte inverted.
Bytes cutInHalf(const Bytes& chunk) { return Bytes(chunk.begin(), chunk.begin() + chunk.size() / 2); }

Bytes scrambled(Bytes chunk) {
    for (size_t i = 0; i < chunk.size(); i += 37) chunk[i] = static_cast<uint8_t>(~chunk[i]);
    return chunk;
}

void expectEmptyAfterEachCall(const Clip& clip, const OutputFormatRecord& format, bool postprocess) {
    const std::string where = nameOf(clip.fourCC) + " into " + nameOf(format.compression) + "/" +
                              std::to_string(format.bitCount) + (postprocess ? " with postprocessing" : "");
    TestDecoder decoder(clip.fourCC, format);
    ASSERT_EQ(decoder.initResult(), RESULT_OK) << where;
    EXPECT_FALSE(mmxStateInUse()) << where << ", init";
    if (postprocess) {
        for (const auto& [option, value] : {std::pair{OPTION_POSTPROC_LEVEL, 6},
                                            {OPTION_WARMTH, 5},
                                            {OPTION_HIDE_LOGO, 0},
                                            {OPTION_SHOW_POSTPROC, 1},
                                            {OPTION_CONTRAST, 40},
                                            {OPTION_SATURATION, -30}}) {
            decoder.set(option, value);
        }
    }
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        decoder.decode(clip.chunks[i]);
        EXPECT_FALSE(mmxStateInUse()) << where << ", chunk " << i;
    }
    decoder.decode(cutInHalf(clip.chunks.back()));
    EXPECT_FALSE(mmxStateInUse()) << where << ", a chunk cut in half";
    decoder.decode(scrambled(clip.chunks.back()));
    EXPECT_FALSE(mmxStateInUse()) << where << ", a scrambled chunk";
    decoder.call(OP_FLUSH);
    EXPECT_FALSE(mmxStateInUse()) << where << ", flush";
    // The colour converters empty the state themselves; without output, that is left to the end of the picture.
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        DecoderFrameRecord frame{};
        frame.input = clip.chunks[i].data();
        frame.inputLength = static_cast<int32_t>(clip.chunks[i].size());
        decoder.call(OP_DECODE, &frame);
        EXPECT_FALSE(mmxStateInUse()) << where << ", chunk " << i << " without output";
    }
}

TEST(MmxState, IsEmptyAfterEveryEntryCall) {
    REQUIRE_SHARED_STREAMS();
    const Clip mpeg4 = sharedClip("mpeg4/packed-b-mpeg-quant-400x300.avi");
    const Clip clips[] = {
        mpeg4,
        sharedClip("mpeg4-tools/gmc-qpel.avi"),
        sharedClip("mpeg4-tools/interlaced-b.avi"),
        sharedClip("h264/BA_MW_D.avi"),
        firstChunks(family::makeClip(80, 48, kChunksOfEachClip)),
        toQm51(mpeg4),
    };
    for (const Clip& clip : clips) {
        for (const OutputFormatRecord format : {
                 OutputFormatRecord{OUTPUT_I420, 12, clip.width, clip.height},
                 {OUTPUT_YUY2, 16, clip.width, clip.height},
                 {OUTPUT_RGB, 32, clip.width, clip.height},
                 {OUTPUT_RGB, 24, clip.width, -clip.height},
                 {OUTPUT_BITFIELDS, 16, clip.width, clip.height},
             }) {
            for (const bool postprocess : {false, true}) expectEmptyAfterEachCall(clip, format, postprocess);
        }
    }
}

}  // namespace
}  // namespace qumo::test
