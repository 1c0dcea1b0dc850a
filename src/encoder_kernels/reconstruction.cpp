/*
 * Converts 8x8 blocks between samples and 16-bit values, and adds, subtracts or averages arrays of
 * such values in plain scalar loops. The templates fix the number of values, or whether samples
 * are added to or replaced, and the constants at the end publish the instances as function
 * pointers. Nothing is kept between calls.
 */
#include "encoder_kernels/reconstruction.h"

#include "encoder_kernels/sample_block.h"
#include "framework/saturate.h"

namespace qumo::encoder {
namespace {

void getBlock(const uint8_t* src, int16_t* dst, int stride) {
    forArea<SampleBlock>(kBlockSize, kBlockSize,
                         [=](int x, int y) { dst[y * kBlockSize + x] = *sampleAt(src, stride, x, y); });
}

template <bool Adds>
void storeBlock(uint8_t* samples, const int16_t* values, int stride) {
    forArea<SampleBlock>(kBlockSize, kBlockSize, [=](int x, int y) {
        uint8_t& sample = *sampleAt(samples, stride, x, y);
        // The cast comes before the clamp, so 32767 + 1 wraps to -32768 and is stored as 0.
        sample = saturateU8(static_cast<int16_t>(values[y * kBlockSize + x] + (Adds ? sample : 0)));
    });
}

template <int Count>
void addClampCoefs(int16_t* a, const int16_t* b) {
    for (int i = 0; i < Count; ++i) a[i] = saturateU8(a[i] + b[i]);
}

template <int Count>
void subCoefs(int16_t* a, const int16_t* b) {
    for (int i = 0; i < Count; ++i) a[i] = static_cast<int16_t>(a[i] - b[i]);
}

void averageCoefs(const int16_t* a, const int16_t* b, int16_t* dst) {
    // The sum is formed as an int and cannot wrap; the shift rounds down, so -3 and 0 give -2.
    for (int i = 0; i < kMacroblockBlocks * kBlockValues; ++i) dst[i] = static_cast<int16_t>((a[i] + b[i]) >> 1);
}

}  // namespace

const GetBlock getBlock8x8_generic = getBlock;
const StoreBlock putBlock8x8_generic = storeBlock<false>;
const StoreBlock addBlock8x8_generic = storeBlock<true>;
const CombineCoefs addClampCoef4x4_generic = addClampCoefs<16>;
const CombineCoefs subCoef4x4_generic = subCoefs<16>;
const CombineCoefs subCoef8x8_generic = subCoefs<64>;
const AverageCoefs avgCoefBlocks_generic = averageCoefs;

}  // namespace qumo::encoder
