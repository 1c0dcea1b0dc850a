/*
 * Builds the list of sample clips: three made in memory, then three more if the directory of
 * shared streams exists. A qm51 entry is converted from the clip listed just before it.
 */
#include "samples.h"

#include <filesystem>

#include "framework/fourcc.h"
#include "support/family311_clip.h"
#include "support/qm51_clip.h"
#include "support/random.h"
#include "support/shared_streams.h"

namespace qumo::test {
namespace {

constexpr size_t kChunks = 6;

// Takes the clip by value, so the cut leaves the caller's copy alone; a clip of kChunks chunks or
// fewer stays whole.
Clip firstChunks(Clip clip) {
    if (clip.chunks.size() > kChunks) clip.chunks.resize(kChunks);
    return clip;
}

Clip rawClip(int width, int height) {
    Random random;
    // Luma, then two chroma planes of a quarter of its size: 34 by 18 takes 612 + 153 + 153 = 918
    // bytes.
    Bytes picture(width * height * 3 / 2);
    for (uint8_t& sample : picture) sample = static_cast<uint8_t>(random.next());
    return {fourCC("YV12"), width, height, {picture, picture}};
}

}  // namespace

std::vector<Sample> samples() {
    const Clip older = family::makeClip(50, 150, kChunks);
    std::vector<Sample> list = {
        {"family311", older, true},
        {"qm51-from-family311", toQm51(older), true},
        {"raw", rawClip(34, 18), false},
    };
    const std::filesystem::path streams = sharedStreams();
    if (!std::filesystem::exists(streams)) return list;
    const Clip mpeg4 = firstChunks(readAvi(streams / "mpeg4/unpacked-b-120x96.avi"));
    list.push_back({"mpeg4", mpeg4, true});
    list.push_back({"qm51-from-mpeg4", toQm51(mpeg4), true});
    list.push_back({"h264", firstChunks(readAvi(streams / "h264/SVA_BA2_D.avi")), false});
    return list;
}

DecoderInitRecord initRecordOf(const Sample& sample, uint32_t output, int bitCount) {
    return initRecord(sample.clip.fourCC, {output, bitCount, sample.clip.width, sample.clip.height});
}

}  // namespace qumo::test
