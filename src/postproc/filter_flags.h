// Which filters run, on which plane, and how hard.
#pragma once

#include <cstdint>

namespace qumo::postproc {

enum Plane { kPlaneY, kPlaneU, kPlaneV, kPlaneCount };

// Postprocessing level n sets the lowest n bits.
using FilterFlags = uint32_t;
inline constexpr FilterFlags kLumaVerticalEdges = 0x01;
inline constexpr FilterFlags kLumaHorizontalEdges = 0x02;
inline constexpr FilterFlags kChromaVerticalEdges = 0x04;
inline constexpr FilterFlags kChromaHorizontalEdges = 0x08;
inline constexpr FilterFlags kDeringLuma = 0x10;
inline constexpr FilterFlags kDeringChroma = 0x20;  // has no effect without kDeringLuma
inline constexpr FilterFlags kDeblockBits = 0x0F;
inline constexpr FilterFlags kDeringBits = 0x30;

inline constexpr int kMaxQp = 31;

// A damaged stream may leave any byte in the quantiser map.
[[gnu::always_inline]] constexpr int usableQp(uint8_t entry) { return entry < kMaxQp ? entry : kMaxQp; }

}  // namespace qumo::postproc
