// A chunk damaged in the middle of a real stream spoils the pictures up to the next key frame, and none after it.
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "framework/fourcc.h"
#include "support/clip.h"
#include "support/family311_clip.h"
#include "support/md5.h"
#include "support/qm51_clip.h"
#include "support/random.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

constexpr size_t kDamagedBytes = 16;

struct Played {
    std::vector<std::string> pictures;  // the output after each chunk, as I420
    std::vector<bool> keyFrames;
    bool hasBFrames = false;
    std::string whole;  // the MD5 of all the pictures
};

bool isH264(const Clip& clip) { return lowerFourCC(clip.fourCC) == fourCC("qavc"); }

// An instantaneous decoder refresh, NAL unit type 5.
bool holdsIdrSlice(const Bytes& chunk) {
    for (size_t i = 3; i < chunk.size(); ++i) {
        if (chunk[i - 3] == 0 && chunk[i - 2] == 0 && chunk[i - 1] == 1 && (chunk[i] & 0x1F) == 5) return true;
    }
    return false;
}

Played play(const Clip& clip, const std::function<Bytes(size_t, const Bytes&)>& damage) {
    TestDecoder decoder(clip.fourCC, clip.width, clip.height);
    Played played;
    Bytes all;
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        decoder.frameInfo = {};
        const DecoderResult result = decoder.decode(damage(i, clip.chunks[i]));
        // The QM51 entry leaves the caller's record as it was, decoded flag included.
        const int type = decoder.frameInfo.vopCodingType;
        const bool coded = result == RESULT_OK && decoder.frameInfo.vopCoded != 0;
        played.keyFrames.push_back(isH264(clip) ? holdsIdrSlice(clip.chunks[i]) : coded && type == VOP_TYPE_I);
        played.hasBFrames |= !isH264(clip) && type == VOP_TYPE_B;
        played.pictures.push_back(md5(decoder.picture));
        all.insert(all.end(), decoder.picture.begin(), decoder.picture.end());
    }
    played.whole = md5(all);
    return played;
}

Bytes overwriteMiddle(const Bytes& chunk) {
    Bytes damaged = chunk;
    Random random(chunk.size());
    const size_t start = damaged.size() / 2;
    for (size_t i = start; i < std::min(damaged.size(), start + kDamagedBytes); ++i) {
        damaged[i] = static_cast<uint8_t>(random.next());
    }
    return damaged;
}

Bytes cutInHalf(const Bytes& chunk) { return {chunk.begin(), chunk.begin() + chunk.size() / 2}; }

// Damages a chunk between the last two key frames in two ways. False where the clip has no two key frames.
bool checkDamage(const Clip& clip, const Played& clean, const std::vector<size_t>& keys) {
    if (keys.size() < 2) return false;
    const size_t nextKey = keys.back();
    const size_t damagedChunk = (keys[keys.size() - 2] + nextKey) / 2;

    int shown = 0;
    for (Bytes (*damage)(const Bytes&) : {overwriteMiddle, cutInHalf}) {
        const Played damaged =
            play(clip, [&](size_t i, const Bytes& chunk) { return i == damagedChunk ? damage(chunk) : chunk; });
        EXPECT_EQ(std::vector(damaged.pictures.begin() + nextKey, damaged.pictures.end()),
                  std::vector(clean.pictures.begin() + nextKey, clean.pictures.end()))
            << "chunk " << damagedChunk << " damaged, key frame " << nextKey;
        shown += damaged.pictures[damagedChunk] != clean.pictures[damagedChunk];
    }
    EXPECT_GT(shown, 0) << "the damage shows";
    return true;
}

Played playIntact(const Clip& clip) {
    return play(clip, [](size_t, const Bytes& chunk) { return chunk; });
}

TEST(Damage, InRealStreamsSpoilsNoPictureAfterTheNextKeyFrame) {
    REQUIRE_SHARED_STREAMS();
    int checked = 0;
    for (const char* folder : {"mpeg4", "h264"}) {
        for (const auto& file : std::filesystem::directory_iterator(sharedStreams() / folder)) {
            if (file.path().extension() != ".avi") continue;
            SCOPED_TRACE(file.path().filename().string());
            const Clip clip = readAvi(file.path());
            const Played clean = playIntact(clip);
            // Streams that are not yet decoded right, and streams whose output lags behind the key frames, prove
            // nothing here.
            if (clean.whole != readChecksums(file.path()).whole || clean.hasBFrames) continue;
            std::vector<size_t> keys;
            for (size_t i = 0; i < clean.keyFrames.size(); ++i) {
                if (clean.keyFrames[i]) keys.push_back(i);
            }
            checked += checkDamage(clip, clean, keys);
        }
    }
    EXPECT_GE(checked, 4);
}

// Those that no real stream shows: the older family, and QM51 both ways.
TEST(Damage, InWrittenClipsSpoilsNoPictureAfterTheNextKeyFrame) {
    const Clip older = family::makeClip(64, 48, 12, /*seed=*/7, /*gop=*/4);
    for (const Clip& clip : {older, toQm51(older)}) {
        SCOPED_TRACE(clip.fourCC == fourCC("QM51") ? "QM51" : "older family");
        checkDamage(clip, playIntact(clip), {0, 4, 8});
    }
}

}  // namespace
}  // namespace qumo::test
