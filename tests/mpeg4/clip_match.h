// Holds decoded pictures against the test encoder's own reconstruction. The two inverse transforms may differ by one
// in a sample, and P-VOPs carry that on, so pictures agree to a small margin; a fault of syntax or prediction breaks
// a picture by far more.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/mpeg4_writer.h"

namespace qumo::test::visual {

struct Difference {
    int largest = 0;
    double meanSquare = 0;
};

// Between a picture and an I420 buffer of its size.
inline Difference difference(const Frame& expected, const std::vector<uint8_t>& i420) {
    const size_t lumaSize = expected.y.size();
    const size_t chromaSize = expected.u.size();
    Difference d;
    const auto add = [&](const std::vector<uint8_t>& plane, size_t offset) {
        for (size_t i = 0; i < plane.size(); ++i) {
            const int delta = std::abs(plane[i] - i420[offset + i]);
            d.largest = std::max(d.largest, delta);
            d.meanSquare += delta * delta;
        }
    };
    add(expected.y, 0);
    add(expected.u, lumaSize);
    add(expected.v, lumaSize + chromaSize);
    d.meanSquare /= static_cast<double>(lumaSize + 2 * chromaSize);
    return d;
}

inline testing::AssertionResult matches(const Frame& expected, const std::vector<uint8_t>& i420) {
    constexpr int kMargin = 6;
    constexpr double kMeanSquare = 0.5;
    if (i420.size() != expected.y.size() + 2 * expected.u.size()) return testing::AssertionFailure() << "wrong size";
    const Difference d = difference(expected, i420);
    if (d.largest <= kMargin && d.meanSquare <= kMeanSquare) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "differs by up to " << d.largest << ", mean square " << d.meanSquare;
}

}  // namespace qumo::test::visual
