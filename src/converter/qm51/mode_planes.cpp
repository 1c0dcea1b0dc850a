/*
 * Codes the macroblock modes of a P- or S-VOP plane by plane, with one template for both
 * directions. A pass joins a flag plane to its adaptation rate and to a test for places that carry
 * no flag; codeFlagPlane walks it in raster order and takes each probability from the flags around
 * it. Earlier planes mask later ones, so their order is part of the format. Before encoding,
 * chooseFlagPlaneSeeds has to set the seed indices that codeModePlanes writes.
 */
#include "converter/qm51/fixed_models.h"
#include "converter/qm51/frame_syntax.h"

namespace qumo::converter {
namespace {

// A flag plane with its rate, and the places where it has no flag because an earlier plane has settled the matter.
template <class IsMasked>
struct FlagPass {
    FlagPlane& plane;
    AdaptationRate rate;
    IsMasked isMasked;
};

template <class IsMasked>
FlagPass<IsMasked> flagPass(FlagPlane& plane, AdaptationRate rate, IsMasked isMasked) {
    return {plane, rate, isMasked};
}

auto notCodedPass(Qm51Frame& frame) {
    return flagPass(frame.notCodedPlane, kNotCodedRate, [](int, int) { return false; });
}

auto intraPass(Qm51Frame& frame) {
    return flagPass(frame.intraPlane, kModeRate, [&frame](int x, int y) { return frame.notCodedPlane(x, y); });
}

auto interModePass(Qm51Frame& frame, FlagPlane& plane) {
    return flagPass(plane, kModeRate, [&frame](int x, int y) { return !frame.isInter(x, y); });
}

// This plane has four flags to a macroblock, so halving finds the owner: flag (3, 5) belongs to
// macroblock (1, 2).
auto lumaCbpPass(Qm51Frame& frame) {
    return flagPass(frame.lumaCbpPlane, kLumaCbpRate,
                    [&frame](int x, int y) { return frame.notCodedPlane(x / 2, y / 2); });
}

constexpr int flagContext(bool left, bool above, bool aboveRight) {
    return (left ? 4 : 0) + (above ? 2 : 0) + (aboveRight ? 1 : 0);
}

// Flags that are already coded stand in for the neighbours outside the plane.
int flagContext(const FlagPlane& plane, int x, int y) {
    // In the top row the left flag also counts as above, and the one before it as above right. At
    // x = 2, after the flags 1 and 0, the context is 0 + 0 + 1 = 1; the very first flag gets 6.
    if (y == 0) {
        if (x == 0) return flagContext(true, true, false);
        return flagContext(plane(x - 1, 0), plane(x - 1, 0), plane(std::max(x - 2, 0), 0));
    }
    const bool above = plane(x, y - 1);
    return flagContext(x > 0 ? plane(x - 1, y) : above, above, plane(x + 1 < plane.width() ? x + 1 : x - 1, y - 1));
}

template <class Channel, class IsMasked>
void codeFlagPlane(Channel& channel, const FlagPass<IsMasked>& pass) {
    FlagPlane& plane = pass.plane;
    plane.seedIndex = channel.plainBits(plane.seedIndex, kSeedIndexBits);
    // A copy, so that each plane and each trial starts from the unadapted seeds.
    FlagProbabilities probabilities = flagPlaneSeeds[plane.seedIndex];

    channel.beginSegment();
    for (int y = 0; y < plane.height(); ++y) {
        for (int x = 0; x < plane.width(); ++x) {
            // A masked flag is not coded but is still read as a neighbour, so encoder and decoder
            // must hold the same value there.
            if (pass.isMasked(x, y)) continue;
            plane(x, y) = channel.bit(plane(x, y), probabilities[flagContext(plane, x, y)], pass.rate);
        }
    }
    channel.endSegment();
}

// The lower index wins a tie.
template <class IsMasked>
void chooseSeeds(const FlagPass<IsMasked>& pass) {
    std::array<uint64_t, std::size(flagPlaneSeeds)> bits{};
    for (size_t index = 0; index < bits.size(); ++index) {
        // A fresh counter for each trial. The encoding channel returns what it is given, so the
        // trials leave the flags alone and change only seedIndex.
        StreamBitWriter counter;
        EncodingChannel trial(counter);
        pass.plane.seedIndex = static_cast<int>(index);
        codeFlagPlane(trial, pass);
        bits[index] = counter.BitsWritten();
    }
    pass.plane.seedIndex = static_cast<int>(std::min_element(bits.begin(), bits.end()) - bits.begin());
}

template <class Channel>
void codeDquantPlane(Channel& channel, Qm51Frame& frame) {
    frame.dquantModel = channel.plainBits(frame.dquantModel, kDquantModelBits);
    channel.beginSegment();
    frame.forEachMacroblock([&](int x, int y) {
        if (frame.notCodedPlane(x, y)) return;
        // Symbols count from 0: the changes -2 to 2 become 0 to 4.
        const int symbol = channel.symbol(frame.dquantPlane(x, y) + kMaxDquant, dquantModels[frame.dquantModel]);
        frame.dquantPlane(x, y) = static_cast<int8_t>(symbol - kMaxDquant);
    });
    channel.endSegment();
}

template <class Channel>
void codeChromaCbpPlane(Channel& channel, Qm51Frame& frame) {
    channel.beginSegment();
    frame.forEachMacroblock([&](int x, int y) {
        if (frame.notCodedPlane(x, y)) return;
        uint8_t& pattern = frame.chromaCbpPlane(x, y);
        // The luma pattern picks the row, so the luma plane must be complete by now. Without coded
        // luma blocks, chroma pattern 0 has 62282 of 65536; with all four it has 36010.
        pattern = static_cast<uint8_t>(channel.symbol(pattern, chromaCbpModels[frame.cbpy(x, y)]));
    });
    channel.endSegment();
}

}  // namespace

template <class Channel>
void codeModePlanes(Channel& channel, Qm51Frame& frame) {
    codeFlagPlane(channel, notCodedPass(frame));
    codeFlagPlane(channel, intraPass(frame));

    frame.anyInter4v = channel.plainBits(frame.anyInter4v, 1) != 0;
    if (frame.anyInter4v) codeFlagPlane(channel, interModePass(frame, frame.inter4vPlane));

    frame.anyDquant = channel.plainBits(frame.anyDquant, 1) != 0;
    if (frame.anyDquant) codeDquantPlane(channel, frame);

    codeFlagPlane(channel, lumaCbpPass(frame));
    codeChromaCbpPlane(channel, frame);
    if (frame.vopType == VopType::S) codeFlagPlane(channel, interModePass(frame, frame.mcselPlane));
}

template void codeModePlanes(DecodingChannel&, Qm51Frame&);
template void codeModePlanes(EncodingChannel&, Qm51Frame&);

// Tests the same conditions as codeModePlanes, so anyInter4v and the planes must be final before
// this call.
void chooseFlagPlaneSeeds(Qm51Frame& frame) {
    chooseSeeds(notCodedPass(frame));
    chooseSeeds(intraPass(frame));
    if (frame.anyInter4v) chooseSeeds(interModePass(frame, frame.inter4vPlane));
    chooseSeeds(lumaCbpPass(frame));
    if (frame.vopType == VopType::S) chooseSeeds(interModePass(frame, frame.mcselPlane));
}

}  // namespace qumo::converter
