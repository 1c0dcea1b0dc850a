// The input of the fuzzers that drive a stream: a script of steps, each of which begins with a marker. Markers, unlike
// lengths, let a mutation grow or shrink one chunk and leave the steps after it intact. Any bytes are a script.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace qumo::fuzz {

using Input = std::span<const uint8_t>;

inline constexpr uint8_t kStepMarker[] = {0xC7, 'Q', 'S', 0x9B};

// The first byte of a step. The record of that name follows, and then the chunk, if the step takes one.
enum class Op : uint8_t { Decode, SetOption, SetFormat, Flush, GetInfo, ProfileCheck, Count };

struct Format {
    uint8_t index;  // into the harness's list of formats
    uint8_t unused;
    int16_t width;
    int16_t height;
};

// What precedes the first marker.
struct Start {
    enum Flag : uint8_t { kBottomUp = 1, kAdaptiveLoopFilter = 2, kOtherCodecId = 4 };
    Format format;
    int16_t frameWidth;
    int16_t frameHeight;
    uint8_t flags;
    uint8_t extraThreads;
    uint8_t failingAllocation;   // above 0: the allocation of that number fails
    uint8_t failingThreadStart;  // above 0: the thread start of that number fails
};

struct Decode {
    enum Flag : uint8_t {
        kOtherBuffer = 1,
        kNoOutput = 2,
        kNoFrameInfo = 4,
        kKeepInput = 8,
        kHeadersOnly = 16,
        kSkipSmallChunks = 32,
    };
    uint8_t flags;
    int8_t padding;  // above 0: the stride is the width plus this, less one; otherwise it is the stride itself
};

struct SetOption {
    uint8_t option;
    int8_t value;
    uint8_t shift;  // 128 and above: the value is shifted left by the low five bits
};

struct ProfileCheck {
    uint8_t enable;
    uint8_t profiles;
    int8_t dropLimit;
};

// Removes a record from the front of `input`. What is missing reads as zeros.
template <class Record>
Record take(Input& input) {
    Record record{};
    const size_t size = std::min(sizeof record, input.size());
    if (size != 0) std::memcpy(&record, input.data(), size);
    input = input.subspan(size);
    return record;
}

// Removes everything up to and including the next marker, and returns what preceded the marker.
inline Input takeStep(Input& script) {
    const auto marker = std::search(script.begin(), script.end(), std::begin(kStepMarker), std::end(kStepMarker));
    const Input step = script.first(marker - script.begin());
    script = script.subspan(std::min(step.size() + sizeof kStepMarker, script.size()));
    return step;
}

// A picture of the largest size takes a few bytes to ask for and long to decode: without a limit on the steps, scripts
// that are merely long would pass for hangs.
inline constexpr int kMaxSteps = 48;

// Calls `run(op, rest)` for the steps that follow the start.
template <class Run>
void forEachStep(Input steps, Run run) {
    for (int count = 0; count < kMaxSteps && !steps.empty(); ++count) {
        Input step = takeStep(steps);
        const auto op = static_cast<Op>(take<uint8_t>(step) % static_cast<int>(Op::Count));
        run(op, step);
    }
}

class ScriptWriter {
public:
    explicit ScriptWriter(const Start& start) { append(start); }

    void add(Op op) {
        append(kStepMarker);
        append(op);
    }

    template <class Record>
    void add(Op op, const Record& record) {
        add(op);
        append(record);
    }

    void addChunk(Input chunk) { bytes_.insert(bytes_.end(), chunk.begin(), chunk.end()); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    template <class Record>
    void append(const Record& record) {
        addChunk({reinterpret_cast<const uint8_t*>(&record), sizeof record});
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace qumo::fuzz
