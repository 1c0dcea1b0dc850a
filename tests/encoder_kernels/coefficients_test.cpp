// Worked values of the kernels on 16-bit values, and the cases in which members differ from the portable kernels.

#include <cmath>
#include <numbers>

#include "encoder_kernels/bit_packer.h"
#include "encoder_kernels/fdct.h"
#include "encoder_kernels/worked_values.h"

namespace qumo::test {
namespace {

using namespace encoder;

// Runs a kernel on a block that begins with `start`. Gives those values back, then the kernel's result or, where it
// has none, the block's last value.
template <class... Arguments>
auto inPlace(const Values& start, Arguments... arguments) {
    // The returned callable copies `start` and the arguments, so it can be run once for each
    // kernel in a list. Every run builds its own block, and no kernel sees what another one wrote.
    return [=](auto kernel) {
        auto block = arrayOf(start);
        int64_t last = 0;
        // The kernel's return type picks the last element. Quantisers return a number worth
        // checking, while the dequantisers return nothing and may change coefficient 63, so that
        // coefficient is reported instead.
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(kernel), int16_t*, Arguments...>>) {
            kernel(block.data(), arguments...);
            last = block[63];
        } else {
            last = kernel(block.data(), arguments...);
        }
        Values results(block.begin(), block.begin() + start.size());
        results.push_back(last);
        return results;
    };
}

TEST(EncoderQuantisation, H263) {
    // The first value is divided by the last argument, 1000 / 8 = 125, and the others by twice the
    // quantiser, so 3 / 2 gives 1. The final 2 counts the nonzero results after the first value.
    expectResults(inPlace({1000, 1, -2, 3}, 1, 8), KERNEL(quantIntraH263_generic), Values{125, 0, -1, 1, 2});
    // With quantiser 31 the divisor is 62: 1115 / 62 is just under 18 and truncates to 17, but the
    // MMX and SSE2 members reach 18 on the negative side. The portable kernel also raises a
    // negative first value to 0, where they keep -2.
    expectResults(inPlace({-20, 1114, -1115}, 31, 8), KERNEL(quantIntraH263_generic), Values{0, 17, -17, 2},
                  KERNEL(quantIntraH263_mmx), Values{-2, 17, -18, 2}, KERNEL(quantIntraH263_sse2),
                  Values{-2, 17, -18, 2});
    // 2047 / 8 is 255.875, which one kernel truncates and the other rounds up. 4096 / 2 = 2048
    // passes the upper limit, and the two differ in the lower limit, -2048 against -2047.
    expectResults(inPlace({2047, 4096, -4096}, 1, 8), KERNEL(quantIntraH263_generic), Values{255, 2047, -2048, 2},
                  KERNEL(quantIntraH263_sse), Values{256, 2047, -2047, 2});
    expectResults(inPlace({100, 500}, 0, 8), KERNEL(quantIntraH263_sse2), Values{13, 0, 0});
    // Twice the quantiser is 4, so plain division would turn both inputs into 1. The expected
    // values agree with taking the last argument off first: (4 - 1) / 4 = 0 and (5 - 1) / 4 = 1.
    expectResults(inPlace({4, 5}, 2, 1), KERNEL(quantInterH263_generic), Values{0, 1, 1});
    expectResults(inPlace({400, -79}, 40, 0), KERNEL(quantInterH263_generic), Values{5, 0, 1});
    // A nonzero level becomes 2 * 4 * level plus 3, with its sign put back: 3 gives 24 + 3 = 27
    // and 1 gives 8 + 3 = 11. A level of 0 stays 0 and gets no offset.
    expectResults(inPlace({-3, 0, 1}, 4), KERNEL(dequantInterH263_generic), Values{-27, 0, 11, 0});
    // An odd quantiser is added whole, so -1 becomes -(62 + 31) = -93. The product for 2047 is
    // 126945, which is not limited but wraps in 16 bits to 126945 - 131072 = -4127.
    expectResults(inPlace({30, 2047, -1}, 31, 8), KERNEL(dequantIntraH263_generic), Values{240, -4127, -93, 0});
}

TEST(EncoderQuantisation, H263Distortion) {
    // The level is stored without its sign. 9 / 4 gives 2, which is rebuilt as 2 * 4 + 1 = 9 with
    // no error; 3 gives level 0 and leaves the whole error, 3 * 3 = 9.
    expectResults(inPlace({-9, 3}, 2, 0), KERNEL(quantInterH263Dist_generic), Values{2, 0, 9});
    // Level 5 is rebuilt as 5 * 20 + 9 = 109, an error of 9 and a distortion of 81. The SSE2
    // member picks level 4, rebuilt as 89, which is 11 away and costs 121.
    expectResults(inPlace({-100}, 10, 0), KERNEL(quantInterH263Dist_generic), Values{5, 81},
                  KERNEL(quantInterH263Dist_sse), Values{5, 81}, KERNEL(quantInterH263Dist_sse2), Values{4, 121});
    // The portable kernel measures the level before it is limited; the error of 200 squares to a negative word.
    expectResults(inPlace({4295}, 1, 0), KERNEL(quantInterH263Dist_generic), Values{2047, 0},
                  KERNEL(quantInterH263Dist_sse), Values{2047, uint32_t{40000} - 65536});
}

TEST(EncoderQuantisation, Mpeg) {
    // Flat tables keep the arithmetic easy to follow: weights of 16 with multipliers of 2048
    // amount to dividing by twice the quantiser. The tables filled with 65535 push products to the
    // top of their range.
    const auto sixteens = arrayOf<uint16_t>({}, 16), unit = arrayOf<uint16_t>({}, 2048),
               top = arrayOf<uint16_t>({}, 65535);
    // The divisor is 8 here. 100 / 8 = 12.5 still gives 12 while 101 / 8 = 12.625 gives 13, so the
    // point of rounding up lies above one half and no higher than 0.625.
    expectResults(inPlace({5000, 100, -101, 4}, sixteens.data(), unit.data(), 4, 8), KERNEL(quantIntraMpeg_generic),
                  Values{625, 12, -13, 0, 2});
    // The inter kernel truncates, so 50.5 becomes 50. The input 2048 is where the members part:
    // the SSE2 one gives 0 and leaves it out of the count.
    expectResults(inPlace({2048, -101}, sixteens.data(), unit.data(), 1), KERNEL(quantInterMpeg_generic),
                  Values{1024, -50, 2}, KERNEL(quantInterMpeg_sse2), Values{0, -50, 1});
    expectResults(inPlace({0, 1}, top.data(), top.data(), 1), KERNEL(quantInterMpeg_sse2), Values{0, 2047, 1});
    // The portable kernel limits the level to -2048. The SSE2 member's magnitude of 2087 loses
    // 2048 instead of being limited, which leaves -39.
    expectResults(inPlace({-130}, sixteens.data(), top.data(), 1), KERNEL(quantInterMpeg_generic), Values{-2048, 1},
                  KERNEL(quantInterMpeg_sse2), Values{-(2087 - 2048), 1});

    // The trailing 1 is coefficient 63, changed because the sum of the outputs, 8 + 24 = 32, is
    // even. An odd sum leaves it at 0.
    expectResults(inPlace({1, 3}, sixteens.data(), 4, 8), KERNEL(dequantIntraMpeg_generic), Values{8, 24, 1});
    // Inter levels get an extra half step: (2 * 3 + 1) * 4 * 16 / 16 = 28. The outputs cancel to
    // 0, which is even, so coefficient 63 becomes 1.
    expectResults(inPlace({3, -3}, sixteens.data(), 4), KERNEL(dequantInterMpeg_generic), Values{28, -28, 1});
    // Unlimited, the values are 250 * 46 = 11500 and 100 * 62 = 6200. The SSE2 member keeps the
    // first as it is and reduces the second by 3 * 2048 to 56.
    expectResults(inPlace({250, 100}, sixteens.data(), 31, 46), KERNEL(dequantIntraMpeg_generic), Values{2047, 2047, 1},
                  KERNEL(dequantIntraMpeg_sse2), Values{11500, 56, 1});
    // The magnitude is 201 * 31 = 6231. Limiting gives the even -2048 and so a 1 at the end; the
    // SSE2 member's 6231 - 6144 = 87 is odd, so its coefficient 63 stays 0.
    expectResults(inPlace({-100}, sixteens.data(), 31), KERNEL(dequantInterMpeg_generic), Values{-2048, 1},
                  KERNEL(dequantInterMpeg_sse2), Values{-87, 0});
    // A negative DC keeps its sign, and so does a product beyond 32 bits.
    expectResults(inPlace({-3, 32767}, top.data(), 255, 8), KERNEL(dequantIntraMpeg_generic), Values{-24, 2047, 0});
}

TEST(EncoderTransform, WorkedValues) {
    // A flat block has only a first coefficient, eight times the sample: 255 * 8 = 2040 comes out
    // one lower, while -2048 and 0 are met exactly. Comparing whole blocks also proves the other
    // 63 coefficients zero.
    for (const auto& [sample, dc] : {std::pair{255, 2039}, {-256, -2048}, {0, 0}}) {
        auto block = arrayOf(Values(64, sample));
        fdct8x8_generic(block.data());
        EXPECT_EQ(block, arrayOf({dc}));
    }
    // The exact first row is about 1, 1.39, 1.31 and 1.18. Only the exact 1 falls to 0.
    expectResults(inPlace({8, 0, 0, 0}), KERNEL(fdct8x8_generic), Values{0, 1, 1, 1, 0});
}

TEST(EncoderTransform, StaysNearTheExactTransform) {
    const auto basis = [](int frequency, int i) {
        return std::cos((2 * i + 1) * frequency * std::numbers::pi / 16) * (frequency == 0 ? std::sqrt(0.125) : 0.5);
    };
    for (int number = 0; number < 8; ++number) {
        Trial trial(number);
        int16_t* block = trial.values<int16_t>(64, -256, 255);
        // The transform overwrites its input, so the samples are copied before the call for the
        // exact sum to use.
        const Values samples(block, block + 64);
        fdct8x8_generic(block);
        for (int k = 0; k < 64; ++k) {
            double exact = 0;
            // The basis is orthonormal and separable: `k % 8` is the horizontal frequency and `k /
            // 8` the vertical one.
            for (int i = 0; i < 64; ++i) exact += samples[i] * basis(k % 8, i % 8) * basis(k / 8, i / 8);
            // The kernel's results lean downwards, so the window is centred half a unit below the
            // exact value and runs from exact - 1.5 to exact + 0.5.
            EXPECT_NEAR(block[k], exact - 0.5, 1.0) << "trial " << number << ", coefficient " << k;
        }
    }
}

template <class Value = int16_t>
auto ofArrays(int first, int second) {
    // The temporary arrays live until the end of the full expression, which covers the kernel
    // call. The int64_t result lets signed and unsigned sums be compared without losing their
    // upper values.
    return
        [=](auto kernel) -> int64_t { return kernel(arrayOf<Value>({first}).data(), arrayOf<Value>({second}).data()); };
}

auto ofArray(const Values& start, int rest = 0) {
    return [=](auto kernel) -> int64_t { return kernel(arrayOf(start, rest).data()); };
}

TEST(EncoderStatistics, SumsAtTheBoundsOfTheirLanes) {
    const int64_t square300 = 90000, low300 = 24464;
    // The difference is 300. Its square, 90000, does not fit 16 bits, and the members that keep
    // only the low word give 90000 - 65536 = 24464.
    expectResults(ofArrays(200, -100), KERNEL(ssdCoef16_generic), square300, KERNEL(ssdCoef16_mmx), low300,
                  KERNEL(ssdCoef64_mmx), low300, KERNEL(ssdCoef256_mmx), low300, KERNEL(ssdCoef64_sse2), square300);
    // A difference of 65535 wraps to -1 in a signed word, so its square is 1.
    expectResults(ofArrays(32767, -32768), KERNEL(ssdCoef64_generic), int64_t{65535} * 65535, KERNEL(ssdCoef64_sse2),
                  int64_t{1});
    expectResults(ofArray({300}), KERNEL(energyCoef16_generic), square300, KERNEL(energyCoef16_mmx), low300);
    // The MMX member reads 0xFFFF as -1; the product -2 is then seen as an unsigned 32-bit value.
    expectResults(ofArrays<uint16_t>(0xFFFF, 2), KERNEL(dotWords64_generic), int64_t{131070}, KERNEL(dotWords64_mmx),
                  int64_t{UINT32_MAX - 1});
    // The SSE member totals -1 as 65535, which makes its mean 255, and then clamps it to 0.
    expectResults(ofArray({-1}), KERNEL(meanAbsDev256_generic), int64_t{255}, KERNEL(meanAbsDev256_sse),
                  int64_t{256 * 255});
    expectResults(ofArray({}, 300), KERNEL(meanAbsDev256_generic), int64_t{0}, KERNEL(meanAbsDev256_sse), int64_t{0});
    // 40000 halved is 20000. In 16 bits the sum wraps to -25536, half of which has the magnitude
    // 12768.
    expectResults(ofArrays(20000, 20000), KERNEL(sumAbsPair256_generic), int64_t{20000}, KERNEL(sumAbsPair256_sse),
                  int64_t{32768 - 20000});
}

auto activityOf(const Values& start) {
    return [=](auto kernel) {
        uint32_t activity = 0, energy = 0;
        kernel(arrayOf(start).data(), &activity, &energy);
        return Values{activity, energy};
    };
}

Values checkerboards(int even, int odd) {
    Values values;
    // Adding the row number `i / 8` shifts the pattern by one in each row, so horizontal and
    // vertical neighbours always differ. The 384 values make six blocks of 64.
    for (int i = 0; i < 384; ++i) values.push_back((i + i / 8) % 2 ? odd : even);
    return values;
}

TEST(EncoderStatistics, ActivitySaturatesByColumn) {
    // Each of the 112 neighbour pairs differs by 4095, which totals 458640. By column, seven
    // columns would hold 8 + 7 differences, or 61425, and stop at 32767; the last has only its 7
    // vertical ones, 28665. Together that is 258034.
    expectResults(activityOf(checkerboards(2047, -2048)), KERNEL(energyActivity8x8_generic), Values{458640, 268304416},
                  KERNEL(energyActivity8x8_sse2), Values{258034, 268304416});
    expectResults(activityOf({16384, -16384}), KERNEL(energyActivity8x8_generic), Values{81920, 1 << 29},
                  KERNEL(energyActivity8x8_sse2), Values{81919, 1 << 29});
    // The six blocks share the column sums: seven columns reach (48 + 42) * 510 = 45900 and stop
    // at 32767, and the last holds 42 * 510 = 21420.
    expectResults(activityOf(checkerboards(255, -255)), KERNEL(gradActivity_generic), Values{342720, 24969600},
                  KERNEL(gradActivity_sse2), Values{250789, 24969600});
}

TEST(EncoderReconstruction, SumsBeyond16Bits) {
    const auto b = arrayOf({-1, 1, 100});
    const Values a = {32767, -32768, 200};
    // 32767 - (-1) wraps to -32768 in the portable kernel and saturates in the MMX and SSE2
    // members. The adding kernel limits its sums to 0..255.
    expectResults(inPlace(a, b.data()), KERNEL(subCoef4x4_generic), Values{-32768, 32767, 100, 0},
                  KERNEL(subCoef4x4_mmx), Values{32767, -32768, 100, 0}, KERNEL(subCoef8x8_mmx),
                  Values{32767, -32768, 100, 0}, KERNEL(subCoef8x8_sse2), Values{32767, -32768, 100, 0},
                  KERNEL(addClampCoef4x4_generic), Values{255, 0, 255, 0});

    const auto average = [&](auto kernel) {
        auto values = arrayOf({0, 32767, -103});
        // The first input is also the destination. Halves round downwards, -1.5 to -2, and the SSE
        // member wraps the sum 32768 before halving it.
        kernel(values.data(), b.data(), values.data());
        return Values(values.begin(), values.begin() + 3);
    };
    expectResults(average, KERNEL(avgCoefBlocks_generic), Values{-1, 16384, -2}, KERNEL(avgCoefBlocks_sse),
                  Values{-1, -16384, -2});

    const auto store = [](auto kernel) {
        auto samples = arrayOf<uint8_t>({250, 5, 7, 1});
        kernel(samples.data(), arrayOf({10, -10, 20, 32767}).data(), 8);
        return Values(samples.begin(), samples.begin() + 4);
    };
    // The last sample tells the adding kernels apart: 1 + 32767 wraps to a negative word and is
    // limited to 0, or saturates and becomes 255.
    expectResults(store, KERNEL(putBlock8x8_generic), Values{10, 0, 20, 255}, KERNEL(addBlock8x8_generic),
                  Values{255, 0, 27, 0}, KERNEL(addBlock8x8_mmx), Values{255, 0, 27, 255});
}

// Gives the first bytes of the output, the position, the bit offset and the two pending values.
auto packing(std::vector<PackBitsRecord> records, uint32_t pendingCount = 0, uint32_t pendingBits = 0) {
    return [=](auto kernel) {
        // The 0xAA filling shows which bytes a kernel leaves untouched; the bytes reported below
        // lie around the ends of its four-byte and eight-byte stores.
        std::vector<uint8_t> output(20, 0xAA);
        uint8_t* position = nullptr;
        uint8_t bitOffset = 0xAA;
        uint32_t pending[2] = {pendingCount, pendingBits};
        kernel(records.data(), records.data() + records.size(), output.data(), &position, &bitOffset, pending,
               pending + 1);
        return Values{output[0], output[1],  output[4], output[8], output[11], output[12], position - output.data(),
                      bitOffset, pending[0], pending[1]};
    };
}

// 101 and 10011 make 0xB3; of 0xF5 four bits are 0101. The portable packer keeps what fills no word pending, after
// the bits it already held; the SSE packer ignores pending bits, writes every bit in eight-byte stores, and then a
// zero word after the last byte it used.
TEST(EncoderBitPacker, WorkedValues) {
    expectResults(packing({{3, 5}, {5, 0x13}}), KERNEL(packBits_generic),
                  Values{0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 8, 0xB3}, KERNEL(packBits_sse),
                  Values{0xB3, 0, 0, 0xAA, 0xAA, 0xAA, 1, 0, 0, 0});
    expectResults(packing({{4, 0xF5}}, 9, 0x1FF), KERNEL(packBits_sse),
                  Values{0x50, 0, 0, 0xAA, 0xAA, 0xAA, 0, 4, 0, 0});
    // The stream is C, 12345678 and 5 in hexadecimal digits. Its first 32 bits, C1234567, are
    // written and the remaining 0x85 stays pending. The record of length 0 adds nothing, whatever
    // its bits hold.
    expectResults(packing({{32, 0x12345678}, {0, 0xFFFFFFFF}, {4, 0xF5}}, 4, 0xC), KERNEL(packBits_generic),
                  Values{0xC1, 0x23, 0, 0xAA, 0xAA, 0xAA, 4, 0, 8, 0x85});
    // Sixty-four bits fill the accumulator exactly; the finish writes eight zero bytes and the zero word after them.
    expectResults(packing({{32, 0xFFFFFFFF}, {32, 0x01020304}}), KERNEL(packBits_sse),
                  Values{0xFF, 0xFF, 0x01, 0, 0, 0, 8, 0, 0, 0});
}

}  // namespace
}  // namespace qumo::test
