// One macroblock on its way from a reader to a writer, in MPEG-4's terms and as coded: nothing is predicted or
// dequantised. The writers check nothing. A reader refuses a macroblock that does not keep the limits stated here.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mpeg4/core/macroblock.h"
#include "mpeg4/tables/macroblock_codes.h"
#include "mpeg4/tables/quantisation.h"

namespace qumo::converter {

using mpeg4::kBlocksPerMacroblock;
using mpeg4::kLumaBlocks;
using mpeg4::MbType;
using mpeg4::MotionVector;

inline constexpr int kBlockCoefficients = 64;
inline constexpr int kChromaBlocks = kBlocksPerMacroblock - kLumaBlocks;
inline constexpr int kChromaCbpMask = (1 << kChromaBlocks) - 1;
inline constexpr int kLumaCbpMask = (1 << kLumaBlocks) - 1;

// MPEG-4 has twelve bits for a level, and QM51 eleven for the magnitude of a DC difference.
inline constexpr int kLevelBits = 12;
inline constexpr int kDcMagnitudeBits = 11;

constexpr bool isValidLevel(int level) {
    return level != 0 && level >= -(1 << (kLevelBits - 1)) && level < 1 << (kLevelBits - 1);
}

constexpr bool isValidDcDifference(int dc) { return dc > -(1 << kDcMagnitudeBits) && dc < 1 << kDcMagnitudeBits; }

// A block's bit in a coded-block pattern.
constexpr int cbpBit(int block) { return 1 << (kBlocksPerMacroblock - 1 - block); }

struct CoeffEvent {
    bool last;    // of its block
    uint8_t run;  // zeros before it, in scan order
    int16_t level;
};

// The events of a block end with the one marked last, and stay within its 64 positions. An intra block always has
// events, and the first is its DC difference. An inter block has events when it is coded.
struct BlockEvents {
    int eventCount = 0;
    std::array<CoeffEvent, kBlockCoefficients> events;

    void add(CoeffEvent event) { events[eventCount++] = event; }
    void markLast() { events[eventCount - 1].last = true; }
    std::span<const CoeffEvent> all() const { return std::span(events).first(eventCount); }
};

using MacroblockVectors = std::array<MotionVector, kLumaBlocks>;

struct MacroblockRecord {
    bool notCoded = false;          // if set, the rest means nothing
    MbType mbType = MbType::Inter;  // Inter, Inter4V or Intra, whatever `dquant` is
    int cbp = 0;
    bool acPred = false;
    bool mcsel = false;       // only ever set for an Inter macroblock of an S-VOP
    int dquant = 0;           // -2 to 2; 0 with Inter4V
    MacroblockVectors mvd{};  // differences; `vectorCount` of them count
    std::array<BlockEvents, kBlocksPerMacroblock> blocks;

    bool isIntra() const { return mbType == MbType::Intra; }
    bool isCoded(int block) const { return (cbp & cbpBit(block)) != 0; }
    int vectorCount() const { return isIntra() || mcsel ? 0 : mbType == MbType::Inter4V ? kLumaBlocks : 1; }
};

}  // namespace qumo::converter
