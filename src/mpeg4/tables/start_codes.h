// The start codes and markers of ISO/IEC 14496-2.
#pragma once

#include <cstdint>

#include "framework/code_table.h"

namespace qumo::mpeg4 {

inline constexpr Code kStartCodePrefix = {1, 24};
inline constexpr Code kVideoObjectStartCode = {0x100 >> 5, 27};       // five bits of id follow
inline constexpr Code kVideoObjectLayerStartCode = {0x120 >> 4, 28};  // four bits of id follow
inline constexpr Code kVisualObjectSequenceStartCode = {0x1B0, 32};
inline constexpr Code kUserDataStartCode = {0x1B2, 32};
inline constexpr Code kGroupOfVopStartCode = {0x1B3, 32};
inline constexpr Code kVisualObjectStartCode = {0x1B5, 32};
inline constexpr Code kVopStartCode = {0x1B6, 32};
inline constexpr Code kStuffingStartCode = {0x1C3, 32};

inline constexpr Code kShortVideoStartMarker = "0000 0000 0000 0000 1000 00";
inline constexpr Code kShortVideoEndMarker = "0000 0000 0000 0000 1111 11";
inline constexpr Code kGobResyncMarker = "0000 0000 0000 0000 1";

inline constexpr Code kDcMarker = "110 1011 0000 0000 0001";
inline constexpr Code kMotionMarker = "1 1111 0000 0000 0001";

// A whole byte of the stuffing that precedes a start code or a resync marker.
inline constexpr uint8_t kStuffingByte = 0x7F;

}  // namespace qumo::mpeg4
