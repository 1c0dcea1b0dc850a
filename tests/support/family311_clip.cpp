#include "support/family311_clip.h"

#include <algorithm>
#include <cstdlib>

#include "framework/fourcc.h"
#include "mpeg4/tables/quantisation.h"
#include "mpeg4/tables/scans.h"

namespace qumo::test::family {
namespace {

using mpeg4::MbType;

// Half of what the fixed-length escape holds, so that the difference of two levels fits too.
constexpr int kLargestLevel = 63;
constexpr int kCoefficientBudget = 700;  // of a block's dequantised magnitudes together

// The budget is tested before a level is stored, so the stored levels stay within it together. At
// quantiser 31 a level of 10 costs 31 * 21 = 651 and fits, while one of 63 costs 3937 and ends the
// block.
Levels randomLevels(Random& random, int quantiser, int firstPosition) {
    Levels levels{};
    if (random.oneIn(3)) return levels;
    int budget = kCoefficientBudget;
    for (int position = firstPosition;; ++position) {
        // Leaps of up to 50 give long runs and may pass 63, hence the position test before the
        // store.
        position += random.between(0, random.oneIn(4) ? 50 : 2);
        const int magnitude = random.between(1, random.oneIn(8) ? kLargestLevel : random.oneIn(3) ? 8 : 2);
        budget -= quantiser * (2 * magnitude + 1);
        if (position > 63 || budget < 0) return levels;
        levels[mpeg4::zigzagScan[position]] = static_cast<int16_t>(random.oneIn(2) ? magnitude : -magnitude);
    }
}

Macroblock randomMacroblock(Random& random, const Picture& picture) {
    Macroblock mb;
    if (picture.type == 1 && !random.oneIn(3)) {
        mb.type = picture.skipBitsPresent && random.oneIn(2) ? MbType::NotCoded : MbType::Inter;
    }
    if (mb.type == MbType::NotCoded) return mb;

    const bool intra = mb.type == MbType::Intra;
    mb.acPred = intra && random.oneIn(2);
    if (!intra) {
        // 63 is the largest component that the writer's fold can produce.
        const int range = random.oneIn(2) ? 63 : 4;
        mb.vector = {int16_t(random.between(-range, range)), int16_t(random.between(-range, range))};
    }
    for (int block = 0; block < 6; ++block) {
        mb.blocks[block] = randomLevels(random, picture.quantiser, intra ? 1 : 0);
        if (!intra) continue;
        // Values from a narrow range make the gradients tie.
        const int mean = random.oneIn(2) ? random.between(1, 255) : random.between(127, 129);
        // The floor of 1 matters for small means: with a scaler of 10, a mean of 1 would give
        // level 0.
        mb.blocks[block][0] = static_cast<int16_t>(std::max(8 * mean / mpeg4::dcScaler(picture.quantiser, block), 1));
    }
    return mb;
}

}  // namespace

Picture randomPicture(Random& random, int type, int macroblockCount) {
    Picture picture;
    picture.type = type;
    picture.quantiser = random.between(1, random.oneIn(2) ? 31 : 5);
    picture.dcTableBit = random.between(0, 1);
    picture.lumaSet = random.between(0, 2);
    picture.chromaSet = random.between(0, 2);
    picture.sliceCode = random.between(22, 26);
    if (!random.oneIn(4)) picture.flipFlopRounding = !random.oneIn(3);
    picture.skipBitsPresent = !random.oneIn(3);
    picture.vectorTableBit = random.between(0, 1);
    // The header fields must be set by now, as randomMacroblock reads the type, the quantiser and
    // the skip flag.
    for (int i = 0; i < macroblockCount; ++i) picture.macroblocks.push_back(randomMacroblock(random, picture));
    return picture;
}

Clip makeClip(int width, int height, int pictureCount, uint64_t seed, int gop) {
    Random random(seed);
    StreamWriter writer(width, height);
    Clip clip{fourCC("QUM3"), width, height, {}};
    for (int index = 0; index < pictureCount; ++index) {
        Picture picture = randomPicture(random, index % gop == 0 ? 0 : 1, writer.macroblockCount());
        clip.chunks.push_back(writer.write(picture));
    }
    return clip;
}

}  // namespace qumo::test::family
