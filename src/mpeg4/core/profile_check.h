// Checking a stream against the built-in profiles.
#pragma once

#include <array>
#include <cstdint>

#include "qumo/decoder.h"

namespace qumo::mpeg4 {

// The quantities that a profile bounds.
enum class Limit { ChunkBits, ConsecutiveBVops, FrameRate, Width, Height, MacroblockRate };

// The tools that a profile may forbid.
enum class Tool {
    AcDcPrediction,
    AdaptiveQuantisation,
    FourVectors,
    BVop,
    Interlace,
    InterlacedBVop,
    NonSquarePixels,
    ResyncMarker,
    DataPartitioning,
    ShortVideoHeader,
    QuarterSample,
    Gmc,
    ReducedResolution,
};

// A violation is counted and reported to the caller's callback; it never changes a result.
class ProfileCheck {
public:
    static constexpr int kProfileCount = 4;

    void configure(const ProfileCheckConfig& config);
    bool enabled() const { return config_.enable != 0; }

    // The checked profiles that have no violation.
    int32_t conformingProfiles() const;

    // B-VOPs conform only in a packed stream.
    void notePacking(bool packed) {
        if (enabled()) unpackedWithChecks_ = !packed;
    }

    void checkMax(Limit limit, int64_t value) {
        if (enabled()) reportExcess(limit, value);
    }

    // `code` is the stream's name for the tool, where the message has one.
    void checkAllowed(Tool tool, int code = 0) {
        if (enabled()) reportUse(tool, code);
    }

private:
    void reportExcess(Limit limit, int64_t value);
    void reportUse(Tool tool, int code);
    void reportViolation(int profile, const char* text);

    ProfileCheckConfig config_{};  // a dropped profile leaves its mask
    std::array<int64_t, kProfileCount> violations_{};
    bool unpackedWithChecks_ = false;
};

}  // namespace qumo::mpeg4
