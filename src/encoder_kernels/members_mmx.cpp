// The members that need MMX alone.

#include "encoder_kernels/simd_families.h"

namespace qumo::encoder {
namespace {

// Averages by adding halves, which loses both low bits.
struct HalvingBlock : VectorBlock<Mmx> {
    HalvingBlock(const uint8_t* first, int rowDistance) : VectorBlock{first, rowDistance} {}

    template <RoundingControl>
    static Mmx average(Mmx a, Mmx b) {
        // Clearing the lowest bit of each byte lets the 16-bit shift stand in for a byte shift: no
        // bit of the upper byte can fall into the lower one.
        const Mmx evenPart = Mmx::splat8(~1);
        // Samples 5 and 7 give 2 + 3 = 5, not 6. The largest sum is 127 + 127 = 254, so no byte
        // overflows.
        return add8(shiftRightU16(a & evenPart, 1), shiftRightU16(b & evenPart, 1));
    }
};

void interlaceFilterByHalves(const uint8_t* src, int stride, uint8_t* dst, int threshold, int h) {
    // A negative h writes nothing, while an h of 0 copies all rows. As uint32_t a threshold of -1
    // becomes 4294967295, so no row counts as combed and all are copied.
    if (h >= 0) interlaceFilter<MmxSad, HalvingBlock, uint32_t>(src, stride, dst, threshold, h);
}

}  // namespace

// The wrapper empties the MMX state after the kernel, since x87 code shares those registers. The
// next member runs the same kernel without it and leaves that step to the caller.
const Sad sad16x16_mmx = thenEmms<match<MmxSad, 16, 16>>;
const Sad meSad16x16_mmx = match<MmxSad, 16, 16>;
const Sad meSad8x8_mmx = match<MmxSad, 8, 8>;
// The limit of 65535 can matter from 17 rows on: 16 rows reach at most 65280.
const SadRows meSad16xH_mmx = matchRows<MmxSad, 16>;
const SsdPix ssdPix8x8_mmx = matchPixels8x8<VectorSsd<Mmx>>;

const MaskWeights maskWeights8x8_mmx = maskWeights<Mmx>;
const DotWords dotWords64_mmx = dotWords<Mmx>;
const PairMetric ssdCoef16_mmx = thenEmms<ssdCoef<Mmx, 16, Squares::Low16Bits>>;
const PairMetric ssdCoef64_mmx = ssdCoef<Mmx, 64, Squares::Low16Bits>;
const PairMetric ssdCoef256_mmx = thenEmms<ssdCoef<Mmx, 256, Squares::Low16Bits>>;
const ValueMetric energyCoef16_mmx = thenEmms<energyCoef<Mmx, 16, Squares::Low16Bits>>;
const BlockStatistics meanDev16x16_mmx = meanDeviation<MmxSad>;

BlockTransform* const fdct8x8_mmx = fdct::transform<Mmx>;
const QuantIntraH263 quantIntraH263_mmx = quantIntraH263<Mmx>;
const QuantInterH263 quantInterH263_mmx = quantInterH263<Mmx>;
const DequantIntraH263 dequantIntraH263_mmx = dequantIntraH263<Mmx>;
const DequantInterH263 dequantInterH263_mmx = dequantInterH263<Mmx>;

const CopyDiffSad copyDiffSad8x8_mmx = copyDiffSad<MmxSad>;
const GmcPredict gmcPredictWarped_mmx = gmcPredictWarped<Mmx>;
const GmcPredict gmcPredictTranslational_mmx = gmcPredictTranslational<mpeg4::gmcTranslateBlock_mmx>;
const InterlaceFilter interlaceFilter16_mmx = interlaceFilterByHalves;

const GetBlock getBlock8x8_mmx = getBlock<Mmx>;
// The flag alone separates this member from the adding one below.
const StoreBlock putBlock8x8_mmx = storeBlock<Mmx, false>;
const StoreBlock addBlock8x8_mmx = storeBlock<Mmx, true>;
const CombineCoefs addClampCoef4x4_mmx = thenEmms<addClampCoefs<Mmx, 16>>;
const CombineCoefs subCoef4x4_mmx = thenEmms<subCoefs<Mmx, 16>>;
const CombineCoefs subCoef8x8_mmx = thenEmms<subCoefs<Mmx, 64>>;

}  // namespace qumo::encoder
