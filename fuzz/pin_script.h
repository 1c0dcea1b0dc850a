// The input of the pin fuzzer: a graph to build, then steps on it, each after a marker (as in script.h). A video step
// of a compressed stream carries its chunk after its record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "script.h"

namespace qumo::fuzz::pins {

// The stream that the video source offers.
enum class Video : uint8_t { Planar, OtherRaw, Mpeg4, Count };

// What precedes the first marker.
struct Graph {
    uint8_t video;  // as Video
    uint8_t width;  // 16 and twice this, less the remainder of 48
    uint8_t height;
    uint8_t subtitles;  // odd: the subtitle source starts connected; half of it chooses the output format
};

enum class Step : uint8_t {
    Run,
    Pause,
    Stop,
    VideoBeginFlush,
    VideoEndFlush,
    VideoEndOfStream,
    VideoNewSegment,  // at `a` pictures
    SubtitleBeginFlush,
    SubtitleEndFlush,
    SubtitleEndOfStream,
    SubtitleNewSegment,
    Picture,          // `a` pictures after the last one, or none when 0; `b` as PictureFlag
    RefusedPicture,   // a picture of a type that no input takes
    Subtitle,         // from `a` pictures after the next picture, for `b` pictures; `c` as SubtitleFlag
    RefusedSubtitle,  // a packet of a type that the subtitle pin does not take
    Disconnect,       // the subtitle pin
    Reconnect,
    Setting,  // setter `b` of the settings interface, given `a`
    NextSubtitle,
    ClearSubtitles,
    LateSample,  // a sample taken while streaming and received after a stop: a picture when `b` is even, else a packet
    Count
};

enum PictureFlag : uint8_t { kPreroll = 1, kDiscontinuity = 2, kNotSyncPoint = 4, kSameType = 8, kOtherSize = 16 };
enum SubtitleFlag : uint8_t { kTruncated = 1, kSubtitleType = 2 };

struct StepRecord {
    int8_t a;
    uint8_t b;
    uint8_t c;
};

class PinScriptWriter {
public:
    explicit PinScriptWriter(const Graph& graph) { append(graph); }

    void add(Step step, StepRecord record = {}, const std::vector<uint8_t>& chunk = {}) {
        append(kStepMarker);
        append(step);
        append(record);
        bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    template <class Record>
    void append(const Record& record) {
        // By size and copy: g++ 12 takes a range insert into the empty vector for an overflow.
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof record);
        std::memcpy(bytes_.data() + at, &record, sizeof record);
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace qumo::fuzz::pins
