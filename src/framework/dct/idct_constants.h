// The numbers of the two inverse DCTs, for the portable and the vector kernels alike.
#pragma once

#include <cstdint>

namespace qumo::idct {

// ---- The MPEG-4 transform ----

inline constexpr int kRowShift = 11;
inline constexpr int kColumnShift = 6;

// cos(k pi / 16), scaled so that the column pass needs only tangents.
struct Cosines {
    int16_t c1, c2, c3, c4, c5, c6, c7;
};

// Output n of a row, and output 7 - n, are the sum and the difference of an even and an odd part. The weights are
// stored as multiply-add instructions take them: weights[k][n] holds those of inputs k and k + 4 in output n.
struct RowPass {
    alignas(16) int16_t weights[4][4][2];
    int32_t rounding;
};

consteval RowPass rowPass(Cosines cosines, int32_t rounding) {
    const auto [c1, c2, c3, c4, c5, c6, c7] = cosines;
    const int matrix[4][8] = {
        {c4, c1, c2, c3, c4, c5, c6, c7},
        {c4, c3, c6, -c7, -c4, -c1, -c2, -c5},
        {c4, c5, -c6, -c1, -c4, c7, c2, c3},
        {c4, c7, -c2, -c5, c4, c3, -c6, -c1},
    };
    RowPass pass{{}, rounding};
    for (int n = 0; n < 4; ++n) {
        for (int k = 0; k < 8; ++k) pass.weights[k % 4][n][k / 4] = static_cast<int16_t>(matrix[n][k]);
    }
    return pass;
}

inline constexpr Cosines kRows04{22725, 21407, 19266, 16384, 12873, 8867, 4520};
inline constexpr Cosines kRows17{31521, 29692, 26722, 22725, 17855, 12299, 6270};
inline constexpr Cosines kRows26{29692, 27969, 25172, 21407, 16819, 11585, 5906};
inline constexpr Cosines kRows35{26722, 25172, 22654, 19266, 15137, 10426, 5315};

// Row 0 also carries the rounding of the column pass.
inline constexpr RowPass kRowPasses[8] = {
    rowPass(kRows04, 65536), rowPass(kRows17, 3597), rowPass(kRows26, 2260), rowPass(kRows35, 1203),
    rowPass(kRows04, 0),     rowPass(kRows35, 120),  rowPass(kRows26, 512),  rowPass(kRows17, 512),
};

inline constexpr int kTan1 = 13036;           // tan(pi/16) * 65536
inline constexpr int kTan2 = 27146;           // tan(2 pi/16) * 65536
inline constexpr int kTan3MinusOne = -21746;  // (tan(3 pi/16) - 1) * 65536
inline constexpr int kHalfCos4 = 23170;       // cos(pi/4) / 2 * 65536

// ---- The Chen-Wang transform ----

// 2048 * sqrt(2) * cos(k pi / 16).
inline constexpr int kW1 = 2841, kW2 = 2676, kW3 = 2408, kW5 = 1609, kW6 = 1108, kW7 = 565;
inline constexpr int kInverseSqrt2 = 181;  // in units of 1/256
inline constexpr int kDiagonalBits = 23;   // what is kept of a value before it is multiplied by that

struct ChenWangPass {
    int inputShift;     // of coefficients 0 and 4
    int rotationShift;  // of the products of the other coefficients
    int outputShift;
};
inline constexpr ChenWangPass kFirstPass{11, 0, 8};
inline constexpr ChenWangPass kSecondPass{8, 3, 14};

}  // namespace qumo::idct
