/*
 * Checks the encoder's quantisers, dequantisers, forward transform and bit packers, mostly SIMD
 * kernels against portable ones. Where the two differ by design, inputs are kept to the range on
 * which they agree, or a model written here replaces the portable kernel as reference. Scenario
 * builders such as quantising and weighting take small functions that supply a kernel's last
 * argument, so one builder serves several function types. Those functions run after the block and
 * quantiser are drawn, and may change the block.
 */
#include <utility>

#include "encoder_kernels/fdct.h"
#include "kernels/encoder_input.h"

namespace qumo::test {
namespace {

using namespace encoder;

// The long and the short reciprocal give the same level up to this numerator.
constexpr int kExactNumerator = 1114;

// A bound of 32768 asks for the whole int16_t range: the upper end is cut to 32767 while the lower
// end reaches -32768.
int16_t* coefficients(Trial& trial, int bound) {
    return trial.values<int16_t>(64, std::max(-bound, INT16_MIN), std::min(bound, INT16_MAX));
}

// A quantiser and, as every family takes one more number or none, what `extra` gives.
template <class... Extra>
auto quantising(int bound, int highestQ, Extra... extra) {
    return [=](auto kernel, Trial& trial) {
        int16_t* block = coefficients(trial, bound);
        const int q = usually(trial, 4, 1, highestQ);
        // Each extra function runs once, while the closure is built, so its value and any change
        // to the block are fixed before the call. Without extras the pack is empty and the kernel
        // gets two arguments.
        return [=, ... more = extra(trial, q, block)] { return kernel(block, q, more...); };
    };
}

int anyDcScaler(Trial& trial, int, int16_t*) { return trial.random.between(1, 255); }
int anyBias(Trial& trial, int, int16_t*) { return usually(trial, 2, -128, 127); }
int smallBias(Trial& trial, int, int16_t*) { return trial.random.between(0, 40); }
// Never 0, even for a quantiser of 1.
int halfOfQ(Trial&, int q, int16_t*) { return std::max(q / 2, 1); }

// Replaces the first coefficient so that its rounded level stays within 255: at most 255 * 46 =
// 11730, and (11730 + 23) / 46 = 255.
int unclampedDc(Trial& trial, int, int16_t* block) {
    const int dcScaler = trial.random.between(1, 46);
    block[0] = trial.random.between(0, 255 * dcScaler);
    return dcScaler;
}

// Approximates division by 2q with a 16-bit reciprocal and returns the number of nonzero levels. q
// must not be 0.
uint32_t shortReciprocalInter(int16_t* block, uint8_t q, int8_t bias) {
    for (int i = 0; i < 64; ++i) {
        // For q = 4 and a bias of 0, a magnitude of 50 gives 50 * 8193 >> 16 = 6, as 50 / 8 does.
        // The reciprocal is rounded up, so large numerators can come out one too high: for q = 31,
        // 1115 * 1058 >> 16 is 18, where 1115 / 62 is 17. The widest product, 32896 * 32769, still
        // fits an int.
        const int level = std::min(std::max(std::abs(block[i]) - bias, 0) * (32768 / q + 1) >> 16, 2047);
        block[i] = block[i] < 0 ? -level : level;
    }
    return 64 - std::count(block, block + 64, 0);
}

uint32_t shortReciprocalIntra(int16_t* block, uint8_t q, uint8_t dcScaler) {
    // Taking the first coefficient out leaves a 0, so the pass below neither scales nor counts it.
    // It is put back with its own rounding: 100 with a scaler of 8 becomes 104 / 8 = 13.
    const int dc = std::exchange(block[0], 0);
    const uint32_t count = shortReciprocalInter(block, q, 0);
    block[0] = (dc + dcScaler / 2) / dcScaler;
    return count;
}

KERNEL_FAMILIES(encoderH263Quantisers) {
    // The same SIMD kernels run twice: against the portable kernel up to kExactNumerator, then
    // against the short-reciprocal model over the full range.
    const auto intra = {KERNEL(quantIntraH263_mmx), KERNEL(quantIntraH263_sse), KERNEL(quantIntraH263_sse2)};
    family(KERNEL(quantIntraH263_generic), intra, quantising(kExactNumerator, 31, unclampedDc));
    family(model(shortReciprocalIntra), intra, quantising(32768, 31, anyDcScaler));

    const auto inter = {KERNEL(quantInterH263_mmx), KERNEL(quantInterH263_sse), KERNEL(quantInterH263_sse2)};
    // A bias of -128 adds 128 to the magnitude, so the bound drops by as much to keep the
    // numerator within kExactNumerator.
    family(KERNEL(quantInterH263_generic), inter, quantising(kExactNumerator - 128, 31, anyBias));
    family(model(shortReciprocalInter), inter, quantising(32768, 31, anyBias));

    family(KERNEL(quantInterH263Dist_generic), {KERNEL(quantInterH263Dist_sse)},
           quantising(kExactNumerator, 31, smallBias));
    // The sse2 kernel is given just the bias that follows from q, while the sse one above takes
    // any small bias, so the two need separate families.
    family(KERNEL(quantInterH263Dist_generic), {KERNEL(quantInterH263Dist_sse2)},
           quantising(kExactNumerator, 31, halfOfQ));
    family(KERNEL(dequantIntraH263_generic), {KERNEL(dequantIntraH263_mmx), KERNEL(dequantIntraH263_sse2)},
           quantising(32768, 255, anyDcScaler));
    family(KERNEL(dequantInterH263_generic), {KERNEL(dequantInterH263_mmx), KERNEL(dequantInterH263_sse2)},
           quantising(32768, 255));
    // A bound of 1 yields many zeros and a bound of 32768 hardly any, so both low and high counts
    // occur.
    family(KERNEL(countNonZero64_generic), {KERNEL(countNonZero64_sse2)}, [](auto kernel, Trial& trial) {
        return [kernel, block = coefficients(trial, trial.oneOf({1, 32768}))] { return kernel(block); };
    });
}

// Whatever is drawn, a weighted magnitude stays an exact numerator.
template <class... DcScaler>
auto weighting(DcScaler... dcScaler) {
    return [=](auto kernel, Trial& trial) {
        const int highestMul = trial.oneOf({1024, 8192, 65535});
        // The bound shrinks as the multiplier grows, 2000, 250 or 31, so that their product stays
        // within 1000 * 2048.
        int16_t* block = coefficients(trial, std::min(1000 * 2048 / highestMul, 2000));
        const uint16_t *add = trial.values<uint16_t>(64, 0, 63, 2), *mul = trial.values<uint16_t>(64, 0, highestMul, 2);
        const int q = usually(trial, 4, 1, 31);
        return [=, ... more = dcScaler(trial, q, block)] { return kernel(block, add, mul, q, more...); };
    };
}

// Whatever is drawn, no value needs saturating.
template <class... DcScaler>
auto unweighting(DcScaler... dcScaler) {
    return [=](auto kernel, Trial& trial) {
        const int q = usually(trial, 4, 1, 31), highestWeight = trial.random.between(8, 255);
        // Solved from (2 * |c| + 1) * q * weight <= 32767. The bound is 2047 for q = 1 and a
        // highest weight of 8, but just 1 for q = 31 and 255.
        int16_t* block = coefficients(trial, (32767 / (q * highestWeight) - 1) / 2);
        // The first coefficient may meet a scaler up to 255 instead of a weight; within -7 to 7
        // that product stays at or below 1785.
        block[0] %= 8;
        const uint16_t* matrix = trial.values<uint16_t>(64, 1, highestWeight, 2);
        return [=, ... more = dcScaler(trial, q, block)] { kernel(block, matrix, q, more...); };
    };
}

KERNEL_FAMILIES(encoderMpegQuantisers) {
    family(KERNEL(quantIntraMpeg_generic), {KERNEL(quantIntraMpeg_sse2)}, weighting(anyDcScaler));
    family(KERNEL(quantInterMpeg_generic), {KERNEL(quantInterMpeg_sse2)}, weighting());
    family(KERNEL(dequantIntraMpeg_generic), {KERNEL(dequantIntraMpeg_sse2)}, unweighting(anyDcScaler));
    family(KERNEL(dequantInterMpeg_generic), {KERNEL(dequantInterMpeg_sse2)}, unweighting());
}

// The block that drives one coefficient furthest: a bound wherever its basis function is positive, else the other.
void sharpenBasisFunction(int16_t* block, int u, int v, bool inverted) {
    // Reads the sign of cos((2i + 1) * frequency * pi / 16) in integers, where 32 steps make a
    // full turn. For frequency 1, i = 3 gives 15 and is positive, while i = 4 gives 17 and is not.
    const auto isPositive = [](int frequency, int i) { return ((2 * i + 1) * frequency + 8) % 32 < 16; };
    for (int i = 0; i < 64; ++i) block[i] = (isPositive(u, i % 8) == isPositive(v, i / 8)) != inverted ? 255 : -256;
}

KERNEL_FAMILIES(encoderTransform) {
    family(KERNEL(fdct8x8_generic), {KERNEL(fdct8x8_mmx), KERNEL(fdct8x8_sse), KERNEL(fdct8x8_sse2)},
           [](auto kernel, Trial& trial) {
               int16_t* block = trial.values<int16_t>(64, -256, 255);
               // Trials 1 to 128 walk through the 64 basis functions, first plain, then inverted;
               // the others keep the random block. An extreme of 75, for example, is u = 3, v = 1,
               // inverted.
               const int extreme = trial.number() - 1;
               if (extreme >= 0 && extreme < 128)
                   sharpenBasisFunction(block, extreme % 8, extreme / 8 % 8, extreme >= 64);
               return [=] { kernel(block); };
           });
}

// Bit by bit. A word-wise packer begins with the pending bits and leaves pending what fills no word.
template <bool WordWise>
void plainPackBits(const PackBitsRecord* begin, const PackBitsRecord* end, uint8_t* output, uint8_t** position,
                   uint8_t* bitOffset, uint32_t* pendingCount, uint32_t* pendingBits) {
    std::vector<bool> bits;
    const auto append = [&](uint32_t value, int count) {
        while (count-- > 0) bits.push_back(value >> count & 1);
    };
    // The incoming pending bits must be read here, before the same two variables are overwritten
    // at the end.
    if (WordWise) append(*pendingBits, *pendingCount);
    for (; begin != end; ++begin) append(begin->value, begin->count);
    // For 70 bits the word-wise packer writes 64 and leaves 6 pending; the other writes all 70.
    const size_t written = WordWise ? bits.size() / 32 * 32 : bits.size();
    // Clears before the bits are ORed in, and also past their end. With 70 bits, 12 bytes are
    // cleared word-wise and 16 otherwise.
    std::fill_n(output, std::max((written + 7) / 8 + 4, WordWise ? 0 : written / 64 * 8 + 8), 0);
    for (size_t i = 0; i < written; ++i) output[i / 8] |= bits[i] << (7 - i % 8);
    *position = output + written / 8;
    *bitOffset = written % 8;
    *pendingCount = bits.size() - written;
    *pendingBits = 0;
    // Rebuilds the leftover bits with the last one lowest, the form in which append takes them on
    // the next call.
    for (size_t i = written; i < bits.size(); ++i) *pendingBits = *pendingBits << 1 | bits[i];
}

KERNEL_FAMILIES(encoderBitPackers) {
    const auto scenario = [](auto kernel, Trial& trial) {
        const int count = usually(trial, 200, 0, trial.oneOf({3, 150}));
        const uint8_t* lengths = trial.values<uint8_t>(count, 0, 32);
        auto* records = trial.zeros<PackBitsRecord>(count);
        // With no pending bits the total shift is 32, which is undefined in one step on a 32-bit
        // value; two steps give 0.
        const uint32_t pendingCount = trial.random.between(0, 31),
                       pendingBits = trial.random.next() >> 1 >> (31 - pendingCount);
        size_t bits = 0;
        for (int i = 0; i < count; ++i) bits += (records[i] = {lengths[i], trial.random.next()}).count;
        uint8_t* output = trial.values<uint8_t>(bits / 64 * 8 + 12, 1, 255, trial.random.between(0, 7));
        uint8_t* bitOffset = trial.values<uint8_t>(1, 1, 255);
        uint32_t* pending = trial.zeros<uint32_t>(2);
        return [=] {
            // The packer overwrites the pending pair, so each run sets it afresh.
            uint8_t* position = nullptr;
            pending[0] = pendingCount;
            pending[1] = pendingBits;
            kernel(records, records + count, output, &position, bitOffset, pending, pending + 1);
            // A distance does not depend on where the output buffer lies, unlike the pointer
            // itself.
            return position - output;
        };
    };
    // The two packers treat pending bits differently, so each has its own model rather than being
    // compared with the other.
    family(model(plainPackBits<true>), {KERNEL(packBits_generic)}, scenario);
    family(model(plainPackBits<false>), {KERNEL(packBits_sse)}, scenario);
}

}  // namespace
}  // namespace qumo::test
