/*
 * Draws a smooth picture from a formula and encodes it as a short stream. The first picture is
 * intra and carries just the mean of each 8 by 8 block, as its DC level. Each later one gives
 * every macroblock the same horizontal vector, so the drawing scrolls without being drawn again. A
 * single StreamWriter writes all the pictures in order.
 */
#include "support/drawn_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/fourcc.h"
#include "mpeg4/tables/quantisation.h"
#include "support/family311_writer.h"

namespace qumo::test::family {
namespace {

constexpr int kQuantiser = 2;

struct Sample {
    double y, cb, cr;
};

// The drawing, at a point of the picture whose sides are `width` by `height`.
Sample draw(double x, double y, int width, int height) {
    const double angle = 2 * std::numbers::pi * x / width;
    Sample sample{40 + 170 * y / height, 128 + 90 * std::cos(angle), 128 + 90 * std::sin(angle)};
    const double dx = x - width / 2.0, dy = y - height / 2.0, radius = std::min(width, height) / 4.0;
    // The disc replaces the bands within a quarter of the shorter side from the centre.
    if (dx * dx + dy * dy < radius * radius) sample = {235, 128 - 60 * dx / radius, 128 - 60 * dy / radius};
    return sample;
}

// The DC level of the 8 by 8 block whose top left corner is (x, y) in a plane `scale` times smaller than the luma.
int16_t dcLevel(int block, int x, int y, int scale, int width, int height) {
    double sum = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Samples are taken at their centres: chroma sample 0 at scale 2 falls on 1.0, midway
            // between the centres of luma samples 0 and 1.
            const Sample sample = draw((x + column + 0.5) * scale, (y + row + 0.5) * scale, width, height);
            sum += block < 4 ? sample.y : block == 4 ? sample.cb : sample.cr;
        }
    }
    // Blocks below the picture's edge can leave the sample range: at height 17, the block at row
    // 24 averages 40 + 170 * 28 / 17 = 320.
    const double mean = std::clamp(sum / 64, 1.0, 254.0);
    // The DC coefficient of an 8 by 8 block is 8 times its mean, so with a scaler of 8 a mean of
    // 128 gives level 128.
    return static_cast<int16_t>(std::lround(8 * mean / mpeg4::dcScaler(kQuantiser, block)));
}

Picture intraPicture(int width, int height) {
    Picture picture;
    picture.quantiser = kQuantiser;
    // Sides are rounded up to whole macroblocks: a height of 100 gives 112, or 7 rows.
    for (int top = 0; top < (height + 15) / 16 * 16; top += 16) {
        for (int left = 0; left < (width + 15) / 16 * 16; left += 16) {
            Macroblock& mb = picture.macroblocks.emplace_back();
            for (int block = 0; block < 4; ++block) {
                mb.blocks[block][0] = dcLevel(block, left + block % 2 * 8, top + block / 2 * 8, 1, width, height);
            }
            for (int block = 4; block < 6; ++block)
                mb.blocks[block][0] = dcLevel(block, left / 2, top / 2, 2, width, height);
        }
    }
    return picture;
}

Picture scrollingPicture(int macroblockCount, int step) {
    Picture picture;
    picture.type = 1;
    picture.quantiser = kQuantiser;
    Macroblock mb;
    mb.type = mpeg4::MbType::Inter;
    mb.vector = {static_cast<int16_t>(step), 0};
    picture.macroblocks.assign(macroblockCount, mb);
    return picture;
}

}  // namespace

Clip makeDrawnClip(int width, int height, int pictureCount, int step) {
    StreamWriter writer(width, height);
    Clip clip{fourCC("QUM3"), width, height, {}};
    for (int index = 0; index < pictureCount; ++index) {
        Picture picture = index == 0 ? intraPicture(width, height) : scrollingPicture(writer.macroblockCount(), step);
        clip.chunks.push_back(writer.write(picture));
    }
    return clip;
}

}  // namespace qumo::test::family
