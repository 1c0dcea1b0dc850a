/*
 * Builds the pin fuzzer's starting inputs as byte scripts: a graph, then marked steps. Four short
 * sequences come first, then one long script on a planar, another raw and seven MPEG-4 graphs.
 * Picture and subtitle times are relative to the next picture, so the order of steps decides what
 * they mean.
 */
#include "pin_seeds.h"

#include "pin_script.h"

namespace qumo::fuzz::pins {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr StepRecord kNextPicture{1, 0, 0};
constexpr uint8_t kThreeSeconds = 75;  // in pictures

// Three known faults of the subtitle side and a source that sends ahead, on a planar graph of 32 x 24.
std::vector<Bytes> sequences(const Graph& graph) {
    std::vector<Bytes> seeds;
    {
        // A subtitle flush that a stop ends.
        PinScriptWriter script(graph);
        // No SubtitleEndFlush is sent: the stop must end the flush, or the next packet would be
        // refused.
        for (const Step step : {Step::Run, Step::SubtitleBeginFlush, Step::Stop, Step::Run}) script.add(step);
        script.add(Step::Subtitle, {0, kThreeSeconds, 0});
        script.add(Step::Picture, kNextPicture);
        seeds.push_back(script.bytes());
    }
    {
        // Subtitles sent ahead before a stop, then a new segment from the start.
        PinScriptWriter script(graph);
        script.add(Step::Run);
        script.add(Step::Picture, {100, 0, 0});
        // Starts at (100 + 25) * 40 = 5000 ms, so it is still queued at the stop. Left at the
        // head, it would hold back the later packet for 0 to 3000 ms.
        script.add(Step::Subtitle, {25, 50, 0});
        script.add(Step::Stop);
        script.add(Step::Run);
        script.add(Step::VideoNewSegment, {0, 0, 0});
        script.add(Step::Subtitle, {0, kThreeSeconds, 0});
        script.add(Step::Picture, kNextPicture);
        seeds.push_back(script.bytes());
    }
    {
        // A queue that outlives its connection.
        PinScriptWriter script(graph);
        script.add(Step::Run);
        script.add(Step::Subtitle, {0, kThreeSeconds, 0});
        script.add(Step::Stop);
        script.add(Step::Disconnect);
        script.add(Step::Run);
        script.add(Step::Picture, kNextPicture);
        seeds.push_back(script.bytes());
    }
    {
        // A source that sends several subtitles ahead.
        PinScriptWriter script(graph);
        script.add(Step::Run);
        for (int8_t i = 0; i < 6; ++i) script.add(Step::Subtitle, {static_cast<int8_t>(2 * i), 1, 0});
        // Packet i still counts as shown on picture 2i + 1, which starts as it ends. Picture 2
        // drops packet 0, picture 3 shows packet 1, and so on to picture 11 with packet 5.
        for (int i = 0; i < 12; ++i) script.add(Step::Picture, kNextPicture);
        seeds.push_back(script.bytes());
    }
    return seeds;
}

// Every step once, with the chunks of a compressed stream where the graph takes one.
Bytes everyStep(const Graph& graph, const std::vector<Bytes>& chunks) {
    PinScriptWriter script(graph);
    size_t next = 0;
    const auto picture = [&](StepRecord record) {
        // Chunks go in stream order and start over at the end; the empty check also avoids a
        // modulo by zero.
        script.add(Step::Picture, record, chunks.empty() ? Bytes() : chunks[next++ % chunks.size()]);
    };
    script.add(Step::Pause);
    picture({1, kPreroll, 0});
    script.add(Step::Run);
    script.add(Step::Subtitle, {0, 2, 0});
    // Cut to (41 >> 2) % 59 = 10 bytes, less than the header, so it cannot be parsed.
    script.add(Step::Subtitle, {1, 2, kTruncated | 40});
    script.add(Step::Subtitle, {2, 2, kSubtitleType});
    for (int i = 0; i < 3; ++i) picture(kNextPicture);
    script.add(Step::Setting, {3, 0, 0});
    script.add(Step::Setting, {1, 9, 0});
    picture({1, kSameType, 0});
    picture({0, kDiscontinuity | kNotSyncPoint, 0});
    // Wider by 2 * (1 + 3) = 8 samples. Outputs that keep the input's size refuse it, and that
    // error lasts until VideoEndFlush.
    picture({1, kOtherSize, 3});
    script.add(Step::NextSubtitle);
    script.add(Step::ClearSubtitles);
    script.add(Step::SubtitleNewSegment);
    script.add(Step::SubtitleEndOfStream);
    script.add(Step::SubtitleBeginFlush);
    script.add(Step::Subtitle, {0, 2, 0});
    script.add(Step::SubtitleEndFlush);
    script.add(Step::RefusedSubtitle);
    script.add(Step::Subtitle, {0, 2, 0});
    script.add(Step::VideoNewSegment, {2, 0, 0});
    script.add(Step::VideoBeginFlush);
    picture(kNextPicture);
    script.add(Step::VideoEndFlush);
    script.add(Step::RefusedPicture);
    picture(kNextPicture);
    script.add(Step::VideoEndOfStream);
    // Stops the graph once it has a buffer, hence the Run after it; the second one leaves it
    // stopped, as Disconnect and Reconnect need.
    script.add(Step::LateSample, {0, 1, 0});
    script.add(Step::Run);
    script.add(Step::LateSample, {0, 0, 0});
    script.add(Step::Disconnect);
    script.add(Step::Reconnect);
    script.add(Step::Run);
    script.add(Step::Subtitle, {0, 2, 0});
    picture(kNextPicture);
    script.add(Step::SubtitleEndOfStream);
    script.add(Step::VideoEndOfStream);
    return script.bytes();
}

}  // namespace

std::vector<Bytes> pinSeeds(const std::vector<Bytes>& chunks) {
    constexpr Graph kPlanar{static_cast<uint8_t>(Video::Planar), 8, 4, 1};
    std::vector<Bytes> seeds = sequences(kPlanar);
    seeds.push_back(everyStep(kPlanar, {}));
    seeds.push_back(everyStep({static_cast<uint8_t>(Video::OtherRaw), 21, 13, 1}, {}));
    // 48 x 32, into each of the output formats
    for (uint8_t output = 0; output < 7; ++output)
        seeds.push_back(
            everyStep({static_cast<uint8_t>(Video::Mpeg4), 16, 8, static_cast<uint8_t>(1 + 2 * output)}, chunks));
    return seeds;
}

}  // namespace qumo::fuzz::pins
