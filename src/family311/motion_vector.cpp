/*
 * Rebuilds a macroblock's vector from a coded difference and a prediction out of its neighbours.
 * The result goes back into the motion grid, where macroblocks to the right and in the row below
 * read it, so decoding has to run in raster order.
 */
#include "family311/motion_vector.h"

#include <algorithm>

namespace qumo::family311 {
namespace {

using mpeg4::MotionVector;

constexpr int kVectorRange = 64;

// Clamping one value between the other two yields the median: for 5, 1 and 3, clamping 5 to the
// range 1 to 3 gives 3.
int16_t median(int16_t a, int16_t b, int16_t c) { return std::clamp(a, std::min(b, c), std::max(b, c)); }

MotionVector predictMotionVector_311(const PictureHeader& picture, const Grid<mpeg4::MotionRecord>& mbMotion, int mbX,
                                     int mbY) {
    const MotionVector left = mbMotion(mbX - 1, mbY)[0];
    // Above the first row of a slice nothing may be used, so the left vector serves alone; in
    // column 0 that is the zero margin.
    if (picture.startsSlice(mbY, mbMotion.height())) return left;
    const MotionVector above = mbMotion(mbX, mbY - 1)[0];
    const MotionVector aboveRight = mbMotion(mbX + 1, mbY - 1)[0];
    return {median(left.x, above.x, aboveRight.x), median(left.y, above.y, aboveRight.y)};
}

// Not a wrap around the range: a sum that leaves it starts again from zero.
int16_t fold(int sum) { return static_cast<int16_t>(sum % kVectorRange); }

}  // namespace

MotionVector decodeMotionVector_311(BitWindow& reader, const PictureHeader& picture,
                                    Grid<mpeg4::MotionRecord>& mbMotion, int mbX, int mbY) {
    const MotionVector predictor = predictMotionVector_311(picture, mbMotion, mbX, mbY);
    const VectorDifference difference = picture.mvDecoder311(reader);
    const MotionVector vector{fold(predictor.x + difference.x), fold(predictor.y + difference.y)};
    mbMotion(mbX, mbY).fill(vector);
    return vector;
}

}  // namespace qumo::family311
