// The deblocking filter. It smooths the edges of the 8x8 blocks while it copies a picture.
//
// An edge is filtered in segments: four rows of a vertical edge, eight columns of a horizontal one. A flat segment of
// small range gets the DC offset filter of ISO/IEC 14496-2 Annex F; a segment that is not flat gets a 3-tap filter on
// the two samples next to the edge, strong, weak or none by its activity.
#pragma once

#include <cstdint>

#include "postproc/filter_flags.h"

namespace qumo::postproc {

struct DeblockJob {
    const uint8_t* src[kPlaneCount];
    int srcStride;  // of luma; chroma has half
    uint8_t* dst[kPlaneCount];
    int dstStride;
    const uint8_t* qpMap;  // at macroblock (0, 0)
    int qpStride;
    FilterFlags flags;
};

// Copies one macroblock and filters its left, top and inner edges. That changes up to four columns of the left
// neighbour and four rows of the upper one, so both must be in the destination already.
using DeblockMacroblock = void(const DeblockJob& job, int mbX, int mbY);

DeblockMacroblock deblockMacroblock_generic;
DeblockMacroblock deblockMacroblock_mmx;
DeblockMacroblock deblockMacroblock_sse2;

// The tables below are indexed by the quantiser.

// The most that the differences along four lines may add up to in a flat segment.
inline constexpr uint8_t flatnessThresholdByQp[kMaxQp + 1] = {0,  10, 12, 15, 18, 21, 23, 25, 27, 29, 31,
                                                              33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 52,
                                                              53, 54, 55, 56, 57, 59, 61, 63, 65, 68};
// The highest activity that gets the strong 3-tap filter, and the highest that gets the weak one.
inline constexpr uint8_t strongFilterThresholdByQp[kMaxQp + 1] = {
    0, 1, 1, 2, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17};
inline constexpr uint8_t weakFilterThresholdByQp[kMaxQp + 1] = {0,  2,  3,  5,  6,  8,  9,  10, 11, 12, 13,
                                                                14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                                25, 26, 27, 28, 30, 32, 34, 36, 38, 40};

// An edge between two macroblocks takes the mean of their quantisers.
struct EdgeQuantisers {
    int inner, left, top;
};

[[gnu::always_inline]] inline EdgeQuantisers edgeQuantisers(const DeblockJob& job, int mbX, int mbY) {
    const uint8_t* entry = job.qpMap + mbY * job.qpStride + mbX;
    const int qp = usableQp(*entry);
    const int left = mbX > 0 ? usableQp(entry[-1]) : qp;
    const int top = mbY > 0 ? usableQp(entry[-job.qpStride]) : qp;
    return {qp, (qp + left + 1) >> 1, (qp + top + 1) >> 1};
}

}  // namespace qumo::postproc
