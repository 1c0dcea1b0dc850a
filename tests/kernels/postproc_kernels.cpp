/*
 * Groups the postprocessing kernels into families, each a reference, the kernels listed beside it
 * and a scenario. A scenario draws its input from the trial and returns a closure that runs
 * whichever kernel it was given, so set-up stays apart from the call. The SIMD deblocking kernels
 * stand beside the generic one. Those for deringing, warmth and logo blending stand beside plain
 * models written here, while their generic versions have families of their own.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "kernels/catalogue.h"
#include "postproc/kernels.h"

namespace qumo::test {
namespace {

using namespace postproc;

// Blocks of random level under noise of one amplitude, which is what sends an edge into each of its modes.
uint8_t* blockyPlane(Trial& trial, int size, int stride) {
    uint8_t* plane = trial.pixels(size, size, stride, trial.number() % 3);
    // Two trials in eight keep the pixels as drawn; the others are overwritten block by block.
    if (trial.number() % 8 >= 6) return plane;
    const int base = trial.random.between(0, 255);
    const int step = trial.oneOf({2, 8, 30, 255});
    const int noise = trial.oneOf({0, 1, 2, 4, 8, 20});
    for (int block = 0; block < size * size / 64; ++block) {
        const int level = base + trial.random.between(-step, step);
        // With size 32 and stride 48, block 5 is row 1, column 1 of the 8x8 grid, so its corner is
        // 8 * (48 + 1) = 392.
        uint8_t* corner = plane + 8 * (block / (size / 8) * stride + block % (size / 8));
        for (int i = 0; i < 64; ++i) {
            corner[i / 8 * stride + i % 8] = std::clamp(level + trial.random.between(0, noise), 0, 255);
        }
    }
    return plane;
}

// Pulls each sample towards those of its 5x5 neighbours that differ from it by no more than a
// threshold. It reads two samples beyond the block on every side, so the caller must provide that
// border. The grids are unused: everything comes from the block and its qp.
void deringByRange(DeringGrids& /*grids*/, const DeringBlock& block) {
    const auto at = [&](int i, int dx = 0, int dy = 0) -> uint8_t& {
        return block.samples[(i / 8 + dy) * block.stride + i % 8 + dx];
    };
    uint8_t samples[64];
    for (int i = 0; i < 64; ++i) samples[i] = at(i);
    const int range = *std::max_element(samples, samples + 64) - *std::min_element(samples, samples + 64);
    if (range < 16) return;

    const int threshold = std::min((range + 2) / 5, 3 * block.qp);
    // Qp 1 and 2 both give 4, and qp 31 is held to 10. At most 24 neighbours count, and 24 * 10 is
    // below 256, so the result stays within 0 to 255 without a clamp.
    const int weight = std::min(10, (block.qp + 2) / 4 + block.qp % 2 + 3);
    for (int i = 0; i < 64; ++i) {
        int sum = 0;
        for (int k = 0; k < 25; ++k) {
            const int difference = at(i, k % 5 - 2, k / 5 - 2) - at(i);
            if (std::abs(difference) <= threshold) sum += difference;
        }
        samples[i] = (256 * at(i) + weight * sum + 128) / 256;
    }
    // Written back only now, because every sum above must see unfiltered neighbours.
    for (int i = 0; i < 64; ++i) at(i) = samples[i];
}

void grainFromLanes(WarmthState& state, uint8_t* block, int x) {
    auto& table = state.laneTable;
    // The table advances only where x is a multiple of 32. The macroblock at x 0 then reads rows 0
    // to 15, and the one at x 16 reads rows 16 to 31 of the same state.
    for (int i = 0; x % 32 == 0 && i < 32 * 32; ++i) {
        const int r = i / 32;
        // Updating in place makes the row order matter: from row 10 on, (r + 22) % 32 names a row
        // that has already changed.
        table[r][i % 32] ^= table[(r + 1) % 32][i % 32] ^ table[(r + 2) % 32][i % 32] ^ table[(r + 22) % 32][i % 32];
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t* lanes = table[x % 32 + i / 16] + i % 16;
        uint8_t& above = state.columnNoise[x + i % 16];
        uint8_t& sample = block[i / 16 * state.stride + i % 16];
        // The signed sum is kept as an unsigned byte, so halving it below gives 0 to 127: a sum of
        // -2 becomes 254 and adds 127. A sample of 200 then stops at 255 before lanes[0] is
        // subtracted.
        const auto sum = static_cast<uint8_t>(std::clamp(int8_t(above) + int8_t(lanes[16]), -128, 127));
        sample = std::max(0, std::min(255, sample + sum / 2) - lanes[0]);
        // Left for the row below, and for the next call at the same x.
        above = lanes[0];
    }
}

// Goes row by row, so the column noise passes from one macroblock row to the next. With three
// columns the table advances at x 0 and 32 of each row.
void grainPlaneFromLanes(WarmthState& state, uint8_t* plane, int columns, int rows) {
    for (int i = 0; i < columns * rows; ++i) {
        grainFromLanes(state, plane + 16 * (i / columns * state.stride + i % columns), 16 * (i % columns));
    }
}

// Takes the logo as packed rows of exactly `width` bytes; only the destination has a stride.
void blendBy256(uint8_t* dst, int stride, const uint8_t* logo, int width, int height, int alpha) {
    for (int i = 0; i < width * height; ++i) {
        uint8_t& sample = dst[i / width * stride + i % width];
        // A logo byte of 100 at alpha 128 adds 50; 255 at alpha 255 would add 254 and is held to
        // 127.
        sample = std::min(255, sample + std::min(127, logo[i] * alpha / 256));
    }
}

void blendTileBy256(uint8_t* block, int stride, const uint8_t* logo, int logoStride, int alpha) {
    // One row per call, since the logo's rows are not packed here.
    for (int y = 0; y < 16; ++y) blendBy256(block + y * stride, stride, logo + y * logoStride, 16, 1, alpha);
}

// The kernels keep their state in a record of their own: the samples of later calls show whether it is right.
std::shared_ptr<WarmthState> warmthState(Trial& trial, int stride) {
    auto state = std::make_shared<WarmthState>();
    warmthReset(*state, stride, 16, 16);
    warmthInit_mmx(*state, trial.number() % 8);
    return state;
}

// A picture of 2x2 macroblocks.
const auto deblockScenario = [](auto kernel, Trial& trial) {
    DeblockJob job{};
    job.srcStride = 48;
    job.dstStride = 36;
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        const int shift = plane == kPlaneY ? 0 : 1;
        job.src[plane] = blockyPlane(trial, 32 >> shift, job.srcStride >> shift);
        job.dst[plane] = trial.pixels(32 >> shift, 32 >> shift, job.dstStride >> shift);
    }
    // One trial number in sixteen lets the qp go beyond kMaxQp, up to 255.
    job.qpMap = trial.values<uint8_t>(4, 0, trial.number() % 16 == 15 ? 255 : kMaxQp);
    job.qpStride = 2;
    job.flags = trial.number() % 3 == 2 ? trial.random.between(0, 63) : kDeblockBits;
    return [=] {
        for (int mb = 0; mb < 4; ++mb) kernel(job, mb % 2, mb / 2);
    };
};

const auto deringScenario = [](auto kernel, Trial& trial) {
    constexpr int kStride = 13;
    uint8_t* area = trial.pixels(12, 12, kStride);
    // These trials squeeze the samples into 14 to 20 neighbouring levels, which puts the range on
    // either side of the limit of 16 in deringByRange. The highest value is 235 + 19, so nothing
    // wraps.
    if (trial.number() % 3 == 1) {
        const int low = trial.random.between(0, 235);
        for (int i = 0; i < 11 * kStride + 12; ++i) area[i] = low + area[i] % (14 + trial.number() % 7);
    }
    auto grids = std::make_shared<DeringGrids>();
    if (!allocDeringGrids(*grids, 16, 16)) std::abort();
    // The 8x8 block starts at row 2, column 2 of the 12x12 area, which leaves the two-sample
    // border.
    const DeringBlock block = {area + 2 * kStride + 2, kStride, kPlaneY, 0, 0, (trial.number() + 4) % (kMaxQp + 1)};
    storeBlockActivity_generic(*grids, block);
    return [=] { kernel(*grids, block); };
};

KERNEL_FAMILIES(filters) {
    family(KERNEL(deblockMacroblock_generic), {KERNEL(deblockMacroblock_mmx), KERNEL(deblockMacroblock_sse2)},
           deblockScenario);
    family(KERNEL(storeBlockActivity_generic), {}, deringScenario);
    family(KERNEL(deringBlock8x8_generic), {}, deringScenario);
    family(model(deringByRange), {KERNEL(deringBlock8x8_mmxext), KERNEL(deringBlock8x8_sse2)}, deringScenario);
}

KERNEL_FAMILIES(effects) {
    const auto grainBlock = [](auto kernel, Trial& trial) {
        uint8_t* block = trial.pixels(16, 16, 21, 1);
        return [=, state = warmthState(trial, 21)] {
            // The second call at x 0 advances the table again and meets the column noise left by
            // the first.
            for (const int x : {0, 16, 0}) kernel(*state, block, x);
        };
    };
    family(KERNEL(warmthBlock16x16_generic), {}, grainBlock);
    family(model(grainFromLanes), {KERNEL(warmthBlock16x16_mmx), KERNEL(warmthBlock16x16_sse2)}, grainBlock);

    const auto grainPlane = [](auto kernel, Trial& trial) {
        uint8_t* plane = trial.pixels(48, 32, 50);
        return [=, state = warmthState(trial, 50)] { kernel(*state, plane, 3, 2); };
    };
    family(KERNEL(warmthPlane_generic), {}, grainPlane);
    family(model(grainPlaneFromLanes), {KERNEL(warmthPlane_mmx), KERNEL(warmthPlane_sse2)}, grainPlane);

    const auto logoTile = [](auto kernel, Trial& trial) {
        uint8_t* block = trial.pixels(16, 16, 19);
        const uint8_t* logo = trial.pixels(16, 16, 48);
        // Alpha is drawn once, when the closure is made, and not at each run.
        return [=, alpha = trial.random.between(0, 255)] { kernel(block, 19, logo, 48, alpha); };
    };
    family(KERNEL(blendLogo16x16_generic), {}, logoTile);
    family(model(blendTileBy256), {KERNEL(blendLogo16x16_mmx)}, logoTile);

    const auto logoRect = [](auto kernel, Trial& trial) {
        uint8_t* plane = trial.pixels(48, 16, 51);
        const uint8_t* logo = trial.pixels(48, 16, 48);
        return [=, alpha = trial.random.between(0, 255)] { kernel(plane, 51, logo, 48, 16, alpha); };
    };
    family(KERNEL(blendLogoRect_generic), {}, logoRect);
    family(model(blendBy256), {KERNEL(blendLogoRect_mmx)}, logoRect);
}

}  // namespace
}  // namespace qumo::test
