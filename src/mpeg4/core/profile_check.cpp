/*
 * Compares what a stream uses with four built-in profiles and reports each breach to the caller.
 * The inline checks in the header lead to reportExcess for quantities and reportUse for tools;
 * both walk the profile table, skip profiles that are not in the mask, format a text and pass it
 * to reportViolation. That one keeps the counts, may drop a profile from the mask and calls the
 * callback. The mask in config_ is thus shared state that shrinks as the stream goes on.
 */
#include "mpeg4/core/profile_check.h"

#include <cstdio>
#include <initializer_list>

#include "framework/cpu.h"

namespace qumo::mpeg4 {
namespace {

constexpr int kMessageSize = 256;

using ToolSet = uint32_t;

// The enumerator's value is its bit number, so BVop, the fourth, becomes 8 and the portable set is
// 1 + 2 + 4 + 8 = 15.
constexpr ToolSet toolSet(std::initializer_list<Tool> tools) {
    ToolSet set = 0;
    for (const Tool tool : tools) set |= 1U << static_cast<int>(tool);
    return set;
}

constexpr ToolSet kHandheldTools = toolSet({Tool::AcDcPrediction, Tool::AdaptiveQuantisation});
constexpr ToolSet kPortableTools = kHandheldTools | toolSet({Tool::FourVectors, Tool::BVop});
constexpr ToolSet kHometheaterTools = kPortableTools | toolSet({Tool::Interlace});
// InterlacedBVop and the tools from ResyncMarker on are in none of the sets, so their use violates
// every checked profile.
constexpr ToolSet kHighDefTools = kHometheaterTools | toolSet({Tool::NonSquarePixels});

struct ProfileLimits {
    std::array<int, 6> maxima;  // in the order of Limit
    ToolSet tools;
};

struct ProfileEntry {
    int32_t bit;
    const char* name;
    ProfileLimits limits;
};

// The position in this table is also the index into violations_. The limits apply independently:
// 720x576 at 30 frames a second meets the Hometheater size and frame rate, but its 1620 * 30 =
// 48600 macroblocks a second exceed 40500.
constexpr std::array<ProfileEntry, ProfileCheck::kProfileCount> kProfiles = {{
    {PROFILE_HANDHELD, "Handheld profile", {{262144, 0, 15, 176, 144, 1485}, kHandheldTools}},
    {PROFILE_PORTABLE, "Portable profile", {{3145728, 1, 30, 640, 480, 36000}, kPortableTools}},
    {PROFILE_HOMETHEATER, "Hometheater profile", {{3145728, 1, 30, 720, 576, 40500}, kHometheaterTools}},
    {PROFILE_HIGHDEF, "HighDef profile", {{6291456, 2, 30, 1280, 720, 108000}, kHighDefTools}},
}};

// Each takes the value and the limit.
const char* excessFormat(Limit limit) {
    switch (limit) {
        case Limit::ChunkBits: return "VBV buffer overflow with %lld bits, the max allowed is %d bits.";
        case Limit::ConsecutiveBVops: return "Invalid %lld consecutive BVOPs: the max allowed is %d.";
        case Limit::FrameRate: return "Invalid frame rate %lld, the max allowed is %d.";
        case Limit::Width: return "Invalid frame width %lld, the max allowed is %d.";
        case Limit::Height: return "Invalid frame height %lld, the max allowed is %d.";
        case Limit::MacroblockRate: return "Invalid %lld MBs/second, the max allowed is %d MBs/second.";
    }
    return "";
}

// Only the aspect ratio text has a place for the code; printf formatting ignores the surplus
// argument for the others.
const char* useFormat(Tool tool) {
    switch (tool) {
        case Tool::AcDcPrediction: return "Usage of AC/DC prediction is not supported.";
        case Tool::AdaptiveQuantisation: return "Usage of adaptive quantization is not supported.";
        case Tool::FourVectors: return "Usage of inter4v is not supported.";
        case Tool::BVop: return "Usage of BVOP is not supported.";
        case Tool::Interlace: return "Usage of interlaced material is not supported.";
        case Tool::InterlacedBVop: return "Usage of B-VOP in interlaced material is not supported.";
        case Tool::NonSquarePixels: return "Invalid pixel aspect ratio code %d.";
        case Tool::ResyncMarker: return "Usage of resync marker is not supported.";
        case Tool::DataPartitioning: return "Usage of data partitioning is not supported.";
        case Tool::ShortVideoHeader: return "Usage of short video header is not supported.";
        case Tool::QuarterSample: return "Usage of quarter pel is not supported.";
        case Tool::Gmc: return "Usage of GMC is not supported.";
        case Tool::ReducedResolution: return "Usage of reduced resolution is not supported.";
    }
    return "";
}

}  // namespace

// Resetting the whole object first also clears the counts and the packing note of an earlier
// configuration.
void ProfileCheck::configure(const ProfileCheckConfig& config) {
    *this = {};
    config_ = config;
}

// A single violation is enough to exclude a profile, even if the drop limit has not been reached.
int32_t ProfileCheck::conformingProfiles() const {
    int32_t profiles = config_.profiles;
    for (int i = 0; i < kProfileCount; ++i) {
        if (violations_[i] != 0) profiles &= ~kProfiles[i].bit;
    }
    return profiles;
}

// A value equal to the maximum conforms. A width of 720 is reported for Handheld and Portable, if
// they are checked, but not for Hometheater.
void ProfileCheck::reportExcess(Limit limit, int64_t value) {
    for (int i = 0; i < kProfileCount; ++i) {
        const int maximum = kProfiles[i].limits.maxima[static_cast<int>(limit)];
        if ((config_.profiles & kProfiles[i].bit) == 0 || value <= maximum) continue;
        char text[kMessageSize];
        std::snprintf(text, sizeof text, excessFormat(limit), static_cast<long long>(value), maximum);
        reportViolation(i, text);
    }
}

void ProfileCheck::reportUse(Tool tool, int code) {
    // Overrides the table for B-VOPs alone: after notePacking(false) even profiles whose set
    // includes them report a violation.
    const bool withdrawn = tool == Tool::BVop && unpackedWithChecks_;
    for (int i = 0; i < kProfileCount; ++i) {
        const bool allowed = (kProfiles[i].limits.tools & toolSet({tool})) != 0 && !withdrawn;
        if ((config_.profiles & kProfiles[i].bit) == 0 || allowed) continue;
        char text[kMessageSize];
        std::snprintf(text, sizeof text, useFormat(tool), code);
        reportViolation(i, text);
    }
}

// Counting and dropping go on without a callback, so conformingProfiles stays correct.
void ProfileCheck::reportViolation(int profile, const char* text) {
    const ProfileEntry& entry = kProfiles[profile];
    const int64_t count = ++violations_[profile];
    // The count starts at 1, so a limit of 3 drops the profile at its third violation and a limit
    // of 0 never does. Once the bit is gone, the callers skip the profile and its count stands
    // still.
    if (count == config_.dropLimit) config_.profiles &= ~entry.bit;
    if (config_.callback == nullptr) return;

    // Twice the size of the text, to leave room for the prefix with count and name.
    char message[2 * kMessageSize];
    std::snprintf(message, sizeof message, "Error #%lld (%s): %s\n", static_cast<long long>(count), entry.name, text);

    // The callback may use floating point, in the middle of a picture.
    if ((getCpuFlags() & CPU_MMX) != 0) emptyMmxState();
    // The mask was updated above, so the violation that drops the last profile already carries
    // PROFILE_NONE_LEFT; entry.bit still tells which profile it was.
    config_.callback(config_.profiles == 0 ? PROFILE_NONE_LEFT : PROFILE_VIOLATION, entry.bit, message);
}

}  // namespace qumo::mpeg4
