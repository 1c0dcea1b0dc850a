// The numbers that the quantisers of every instruction level derive from q and from the DC scaler.
#pragma once

#include <cstdint>

namespace qumo::encoder {
namespace {

// By q: a little more than 2^Bits / 2q.
template <int Bits>
struct Reciprocals {
    static constexpr int kBits = Bits;
    static constexpr uint32_t kQuantisers = 32;

    constexpr Reciprocals() {
        for (uint32_t q = 1; q < kQuantisers; ++q) of[q] = of[0] / (2 * q) + 1;
    }

    uint32_t of[kQuantisers] = {1U << Bits};
};

inline constexpr Reciprocals<17> ReciprocalTable17;     // of the portable kernels
inline constexpr Reciprocals<16> QuantReciprocalTable;  // of the SIMD members, which read the low 16 bits
inline constexpr const Reciprocals<16>& ReciprocalTable16 = QuantReciprocalTable;

// An H.263 level L stands for the magnitude 2qL plus this.
constexpr int reconstructionOffset(int q) { return (q - 1) | 1; }

// Three quarters of q: what an MPEG intra quantiser adds before it divides.
constexpr int intraRounding(int q) { return (3 * q + 2) / 4; }

// The MPEG quantisers weight magnitudes with this many bits after the point; a matrix entry has four.
inline constexpr int kMagnitudeFractionBits = 5;
inline constexpr int kMatrixFractionBits = 4;

constexpr int16_t quantiseDc(int dc, int dcScaler) { return static_cast<int16_t>((dc + dcScaler / 2) / dcScaler); }

}  // namespace
}  // namespace qumo::encoder
