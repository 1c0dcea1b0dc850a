// Times whole clips through the public entry: pictures a second for each codec, output format and postprocessing
// level, with the processor time of all threads a picture, and the time per macroblock from 176x144 to 1920x1080. The
// clips are the project's own: the older family's writer makes them, and the library's converter turns them into QM51.
// Their content is random, which costs more than a film of the same size. MPEG-4 comes from the tests' own encoder,
// with B-VOPs, of a drawn scene repeated across the picture, and H.264 from the tests' stream writer, whose few
// macroblock kinds make it a measure of the picture loop more than of the codec.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "framework/fourcc.h"
#include "picture_format.h"
#include "qumo/decoder.h"
#include "support/drawn_scene.h"
#include "support/family311_clip.h"
#include "support/h264_writer.h"
#include "support/qm51_clip.h"

namespace qumo::test {
namespace {

constexpr int kPictureCount = 12;

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{176, 144}, {352, 288}, {720, 576}, {1280, 720}, {1920, 1080}};
constexpr Size kFormatSize = {720, 576};

// Raw planar pictures: every chunk is one YV12 picture of random samples.
Clip rawClip(Size size) {
    Random random(7);
    Clip clip{fourCC("YV12"), size.width, size.height, {}};
    const size_t bytes = static_cast<size_t>(size.width) * size.height * 3 / 2;
    for (int i = 0; i < kPictureCount; ++i) {
        Bytes& chunk = clip.chunks.emplace_back(bytes);
        for (uint8_t& sample : chunk) sample = static_cast<uint8_t>(random.between(0, 255));
    }
    return clip;
}

// The drawn scene at 176x144, repeated across the picture: every size then has the same content in each macroblock,
// so that the time per macroblock measures the decoder and not the scene (whose boxes and flashing light would
// otherwise weigh more in a small picture than in a large one).
std::vector<visual::Frame> tiledScene(Size size) {
    const std::vector<visual::Frame> tiles = visual::drawScene(kSizes[0].width, kSizes[0].height, kPictureCount);
    std::vector<visual::Frame> frames;
    for (const visual::Frame& tile : tiles) {
        visual::Frame& frame = frames.emplace_back(size.width, size.height);
        for (int row = 0; row < frame.height; ++row) {
            for (int x = 0; x < frame.width; ++x) {
                frame.y[static_cast<size_t>(row) * frame.width + x] =
                    tile.y[static_cast<size_t>(row % tile.height) * tile.width + x % tile.width];
            }
        }
        for (int row = 0; row < frame.chromaHeight(); ++row) {
            for (int x = 0; x < frame.chromaWidth(); ++x) {
                const size_t to = static_cast<size_t>(row) * frame.chromaWidth() + x;
                const size_t from =
                    static_cast<size_t>(row % tile.chromaHeight()) * tile.chromaWidth() + x % tile.chromaWidth();
                frame.u[to] = tile.u[from];
                frame.v[to] = tile.v[from];
            }
        }
    }
    return frames;
}

// Made once for each codec and size.
const Clip& clipOf(const std::string& codec, Size size) {
    static std::map<std::tuple<std::string, int, int>, Clip> clips;
    const auto key = std::make_tuple(codec, size.width, size.height);
    if (const auto found = clips.find(key); found != clips.end()) return found->second;
    Clip clip;
    if (codec == "YV12") {
        clip = rawClip(size);
    } else if (codec == "QM50") {
        const visual::EncoderSettings settings{.quantiser = 5, .bVops = 2, .gop = kPictureCount};
        clip = visual::encodeClip(tiledScene(size), settings).clip;
    } else if (codec == "qavc") {
        clip = avc::makeClip((size.width + 15) / 16, (size.height + 15) / 16, kPictureCount);
    } else {
        clip = family::makeClip(size.width, size.height, kPictureCount, 1, kPictureCount / 2);
        if (codec == "QM51") clip = toQm51(clip);
    }
    return clips.emplace(key, std::move(clip)).first->second;
}

// Of every thread of the process, the decoder's bands too.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Decodes the clip over and over into one buffer, as a player would.
void decodeClip(benchmark::State& state, const std::string& codec, Size size, const std::string& formatName,
                int postprocLevel) {
    const host::PictureFormat& format = *host::findPictureFormat(formatName);
    const Clip& clip = clipOf(codec, size);
    Bytes output(format.pictureSize(size.width, size.height));

    const DecoderEntry entry = selectDecoderEntry(clip.fourCC);
    DecoderInitRecord init{};
    init.format = {format.compression, format.bitCount, size.width, size.height};
    init.bottomUp = format.isRgb();
    init.inputFourCC = clip.fourCC;
    init.frameWidth = size.width;
    init.frameHeight = size.height;
    void* handle = nullptr;
    if (entry == nullptr || entry(nullptr, OP_INIT, &handle, &init) != RESULT_OK) {
        state.SkipWithError("the decoder does not start");
        return;
    }
    int32_t level = postprocLevel;
    int32_t option = OPTION_POSTPROC_LEVEL;
    entry(handle, OP_SET_OPTION, &level, &option);

    int64_t pictures = 0;
    const double processorAtStart = processorSeconds();
    for (auto _ : state) {
        for (const Bytes& chunk : clip.chunks) {
            DecoderFrameRecord frame{};
            frame.input = chunk.data();
            frame.inputLength = static_cast<int32_t>(chunk.size());
            frame.output = output.data();
            frame.keepInput = 1;
            FrameInfoRecord info{};
            if (entry(handle, OP_DECODE, &frame, &info) != RESULT_OK) {
                state.SkipWithError("a chunk was refused");
                break;
            }
        }
        pictures += static_cast<int64_t>(clip.chunks.size());
    }
    const double processor = processorSeconds() - processorAtStart;
    entry(handle, OP_RELEASE, nullptr, nullptr);

    const int macroblockCount = (size.width + 15) / 16 * ((size.height + 15) / 16);
    const auto macroblocks = static_cast<double>(macroblockCount);
    state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
    state.counters["s/macroblock"] = benchmark::Counter(static_cast<double>(pictures) * macroblocks,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What a player pays beside the pictures a second, and what a filter that reads the processor load sees.
    if (pictures > 0) state.counters["processor s/picture"] = processor / static_cast<double>(pictures);
}

std::string sizeName(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

void registerClips() {
    const std::vector<std::string> codecs = {"QM50", "QM51", "QUM3", "qavc", "YV12"};
    const auto add = [](const std::string& name, auto... arguments) {
        benchmark::RegisterBenchmark(name.c_str(), decodeClip, arguments...)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3)
            ->UseRealTime();
    };
    for (const std::string& codec : codecs) {
        for (const Size size : kSizes) add("size/" + codec + "/" + sizeName(size), codec, size, "I420", 0);
    }
    for (const std::string& codec : codecs) {
        for (const char* format : {"I420", "YV12", "YUY2", "UYVY", "RGB32", "RGB24", "RGB555", "RGB565"}) {
            add("format/" + codec + "/" + format, codec, kFormatSize, std::string(format), 0);
        }
    }
    // The raw entry and H.264 have no postprocessing.
    for (const char* codec : {"QM50", "QM51", "QUM3"}) {
        for (int level = 0; level <= 6; ++level) {
            add(std::string("postproc/") + codec + "/" + std::to_string(level), std::string(codec), kFormatSize,
                std::string("I420"), level);
        }
    }
}

}  // namespace
}  // namespace qumo::test

int main(int argc, char** argv) {
    qumo::test::registerClips();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
