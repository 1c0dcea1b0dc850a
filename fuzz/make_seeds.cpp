// Writes valid inputs for every fuzzer, from the stream writers of the tests:
//
//     make-seeds FOLDER [FILE.avi...]
//
// Each fuzzer gets a folder of its name. The first chunks of each AVI file given become further seeds for its codec; a
// file that cannot be read is passed over, with a line that names it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/fourcc.h"
#include "pin_seeds.h"
#include "platform/dshow/windows_types.h"
#include "qumo/decoder.h"
#include "script.h"
#include "support/clip.h"
#include "support/drawn_scene.h"
#include "support/family311_clip.h"
#include "support/h264_writer.h"
#include "support/mpeg4_writer.h"
#include "support/qm51_clip.h"
#include "support/random.h"

namespace qumo::fuzz {
namespace {

using test::Bytes;
using test::Clip;

// Whole and partial macroblocks, odd sizes, and enough rows for bands and slices.
constexpr std::pair<int, int> kSizes[] = {{16, 16}, {48, 32}, {50, 38}, {33, 81}};
constexpr int kPicturesInAClip = 6;
constexpr int kValidFormats = 13;
constexpr size_t kLargestSeed = 60'000;

class Seeds {
public:
    explicit Seeds(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void add(const std::string& fuzzer, const Bytes& seed) {
        std::filesystem::create_directories(folder_ / fuzzer);
        test::writeFile(folder_ / fuzzer / ("seed-" + std::to_string(count_++)), seed);
    }

    // The clip played plainly, and played by a host that keeps changing its mind.
    void addClip(const std::string& fuzzer, const Clip& clip) {
        for (const bool restless : {false, true}) add(fuzzer, scriptOf(clip, restless));
    }

    // The converter's script: its start, then each chunk after a marker and a record of four bytes.
    void addConverterSeed(const Clip& clip, bool olderFamily) {
        Bytes seed = bytesOf(std::array<int16_t, 3>{static_cast<int16_t>(olderFamily), static_cast<int16_t>(clip.width),
                                                    static_cast<int16_t>(clip.height)});
        int pictures = 0;
        for (const Bytes& chunk : clip.chunks) {
            for (const uint8_t byte : kStepMarker) seed.push_back(byte);
            // Every third chunk is first given a buffer too small for it.
            const uint16_t capacity = random_.oneIn(3) ? pick(0, 200) : static_cast<uint16_t>(4 * chunk.size() + 512);
            const Bytes record = bytesOf(std::array<uint16_t, 2>{0, capacity});
            seed.insert(seed.end(), record.begin(), record.end());
            seed.insert(seed.end(), chunk.begin(), chunk.end());
            if (seed.size() > kLargestSeed || ++pictures == 2 * kPicturesInAClip) break;
        }
        add("converter", seed);
    }

    // An MPEG-4 clip or one of the older family, and its QM51 form where the converter takes it.
    void addConvertible(const Clip& clip, bool olderFamily) {
        addConverterSeed(clip, olderFamily);
        try {
            addClip("qm51", test::toQm51(clip));
        } catch (const std::runtime_error&) {
            return;
        }
    }

private:
    template <class Record>
    static Bytes bytesOf(const Record& record) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        return {bytes, bytes + sizeof record};
    }

    uint8_t pick(int low, int high) { return static_cast<uint8_t>(random_.between(low, high)); }

    Format formatOf(const Clip& clip) {
        const int height = random_.oneIn(2) ? clip.height : -clip.height;
        return {pick(0, kValidFormats - 1), 0, static_cast<int16_t>(clip.width), static_cast<int16_t>(height)};
    }

    void addChanges(ScriptWriter& script, const Clip& clip) {
        script.add(Op::SetOption, SetOption{pick(0, OPTION_SHOW_POSTPROC - 1), static_cast<int8_t>(pick(0, 6)), 0});
        if (random_.oneIn(3)) script.add(Op::SetFormat, formatOf(clip));
        if (random_.oneIn(6)) script.add(Op::Flush);
        if (random_.oneIn(12)) script.add(Op::ProfileCheck, ProfileCheck{1, pick(1, 15), 0});
    }

    Bytes scriptOf(const Clip& clip, bool restless) {
        Start start{formatOf(clip), static_cast<int16_t>(clip.width), static_cast<int16_t>(clip.height), 0, 0, 0, 0};
        if (restless) {
            start.flags = pick(0, 7);
            start.extraThreads = pick(0, 3);
            if (random_.oneIn(3)) start.failingAllocation = pick(1, 60);
            if (random_.oneIn(3)) start.failingThreadStart = pick(1, 3);
        }
        ScriptWriter script(start);
        if (restless) {
            script.add(Op::SetOption, SetOption{OPTION_POSTPROC_LEVEL - 1, static_cast<int8_t>(pick(1, 6)), 0});
            script.add(Op::GetInfo);
            if (!clip.chunks.empty()) script.addChunk(clip.chunks.front());
        }
        int pictures = 0;
        for (const Bytes& chunk : clip.chunks) {
            if (restless) addChanges(script, clip);
            const uint8_t flags = restless ? pick(0, 1) | Decode::kKeepInput : 0;
            script.add(Op::Decode, Decode{flags, static_cast<int8_t>(restless && random_.oneIn(3) ? pick(1, 20) : 0)});
            script.addChunk(chunk);
            if (script.bytes().size() > kLargestSeed || ++pictures == 2 * kPicturesInAClip) break;
        }
        return script.bytes();
    }

    std::filesystem::path folder_;
    test::Random random_;
    int count_ = 0;
};

Clip rawClip(int width, int height) {
    test::Random random;
    Bytes picture(width * height * 3 / 2);
    for (uint8_t& sample : picture) sample = static_cast<uint8_t>(random.next());
    return {fourCC("YV12"), width, height, {picture, picture}};
}

// A subtitle of `width` by `height` pixels of all four colours, made for a 720 by 576 frame, and the picture that it is
// drawn into: the subtitle fuzzer's input.
Bytes subtitleSeed(uint8_t format, int width, int height, int pictureWidth, int pictureHeight) {
    const auto put = [](Bytes& bytes, size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> 8 * i);
    };
    Bytes seed(8);
    seed[0] = format;
    put(seed, 2, pictureWidth, 2);
    put(seed, 4, pictureHeight, 2);
    put(seed, 6, 8, 2);
    Bytes packet(59);
    const std::string interval = "[00:00:01.500-00:00:04.250]";
    std::copy(interval.begin(), interval.end(), packet.begin());
    for (const auto& [at, value] : {std::pair{27, width}, {29, height}, {31, 40}, {33, 500}}) put(packet, at, value, 2);
    for (int i = 0; i < 12; ++i) packet[39 + i] = static_cast<uint8_t>(40 * i);
    put(packet, 51, 720, 4);
    put(packet, 55, 576, 4);
    for (int i = 0; i < (width * height + 1) / 2; ++i) packet.push_back(static_cast<uint8_t>(i * 0x13));
    seed.insert(seed.end(), packet.begin(), packet.end());
    return seed;
}

// The filter fuzzer's input: a picture's shape (format 1 to 7, top-down, width, height, stride), then a subtitle
// packet; or format 0, then a block of performance data, as the registry gives it here.
void addFilterSeeds(Seeds& seeds) {
    for (uint8_t format = 1; format <= 7; ++format) {
        Bytes seed = subtitleSeed(format, 40, 12, 176, 144);
        seed[1] = format % 2;
        seed[6] = 176;  // the stride, in pixels
        seed[7] = 0;
        seeds.add("filter", seed);
    }
    Bytes block(1 << 16);
    DWORD size = static_cast<DWORD>(block.size());
    if (RegQueryValueExA(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, block.data(), &size) != ERROR_SUCCESS) return;
    block.resize(size);
    block.insert(block.begin(), 8, 0);
    seeds.add("filter", block);
}

void addWrittenClips(Seeds& seeds) {
    addFilterSeeds(seeds);
    for (uint8_t format = 0; format < 7; ++format) {
        seeds.add("subtitle", subtitleSeed(format, 64, 20, 176 + format, 144));
        seeds.add("subtitle", subtitleSeed(format, 33, 7, 1280, 720));
    }
    for (const auto& [width, height] : kSizes) {
        seeds.addClip("raw", rawClip(width, height));
        const Clip older = test::family::makeClip(width, height, kPicturesInAClip, width);
        seeds.addClip("family311", older);
        seeds.addConvertible(older, /*olderFamily=*/true);
        seeds.add("avi", test::toAvi(older));
        seeds.addClip("h264", test::avc::makeClip((width + 15) / 16, (height + 15) / 16, kPicturesInAClip));
    }
    // I-, P- and B-VOPs, packed and plain, with and without video packets, partitioned, and H.263 pictures.
    const std::vector<test::visual::Frame> scene = test::visual::drawScene(48, 32, kPicturesInAClip);
    const test::visual::EncoderSettings settings[] = {
        {}, {.bVops = 2}, {.bVops = 1, .packetMacroblocks = 2, .packed = false}, {.iVopStuffing = true}};
    for (const test::visual::EncoderSettings& setting : settings) {
        const Clip clip = test::visual::encodeClip(scene, setting).clip;
        seeds.addClip("mpeg4", clip);
        seeds.addConvertible(clip, /*olderFamily=*/false);
    }
    seeds.addClip("mpeg4", test::visual::encodeClip(scene, {.bVops = 1, .dataPartitioned = true}).clip);
    const std::vector<test::visual::Frame> small = test::visual::drawScene(128, 96, 3);
    seeds.addClip("mpeg4", test::visual::encodeClip(small, {.packetMacroblocks = 2, .shortHeader = true}).clip);
    seeds.add("avi", test::toAvi(test::visual::encodeClip(scene, {.bVops = 1}).clip));
    for (const Bytes& seed : pins::pinSeeds(test::visual::encodeClip(scene, {.bVops = 1}).clip.chunks))
        seeds.add("pins", seed);
}

void addFile(Seeds& seeds, const char* path) {
    const Clip clip = test::readAvi(path);
    switch (lowerFourCC(clip.fourCC)) {
        case fourCC("qavc"):
        case fourCC("h264"): seeds.addClip("h264", clip); break;
        default:
            seeds.addClip("mpeg4", clip);
            seeds.addConvertible(clip, /*olderFamily=*/false);
            break;
    }
}

}  // namespace
}  // namespace qumo::fuzz

int main(int argc, char** argv) {
    using namespace qumo::fuzz;
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-seeds FOLDER [FILE.avi...]\n");
        return 2;
    }
    try {
        Seeds seeds(argv[1]);
        addWrittenClips(seeds);
        for (int i = 2; i < argc; ++i) {
            try {
                addFile(seeds, argv[i]);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "make-seeds: passes over %s: %s\n", argv[i], error.what());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
