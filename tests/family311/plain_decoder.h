// Reconstructs the pictures that a stream writer was given, sample by sample and with no thought for speed. Only the
// two inverse DCTs, which have tests of their own, are the library's.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "framework/dsp_table.h"
#include "mpeg4/core/kernel_table.h"
#include "mpeg4/tables/quantisation.h"
#include "support/family311_writer.h"

namespace qumo::test::family {

// Keeps the last picture as three planes of whole macroblocks and updates them in place, picture
// by picture. Pictures must come in stream order, since samples, rounding and the flip-flop
// setting all carry over.
class PlainDecoder {
public:
    PlainDecoder(int width, int height) : width_(width), height_(height), columns_((width + 15) / 16) {
        for (int plane = 0; plane < 3; ++plane) {
            const int size = plane == 0 ? 16 : 8;
            planes_[plane] = {size * columns_, size * ((height + 15) / 16), {}};
            // Grey is what prediction finds before the first picture. The planes are rounded up: a
            // width of 70 gives 5 columns, so 80 luma and 40 chroma samples a row.
            planes_[plane].samples.assign(planes_[plane].width * planes_[plane].height, 128);
        }
    }

    // The picture as I420.
    Bytes decode(const Picture& picture) {
        rounding_ = picture.type == 0 ? 1 : flipFlop_ ? 1 - rounding_ : 0;
        if (picture.type == 0) flipFlop_ = picture.flipFlopRounding.value_or(false);
        // A copy, because blocks are written into the same planes: a vector pointing up or left
        // would otherwise read samples of the new picture.
        const std::array<Plane, 3> reference = planes_;
        for (size_t index = 0; index < picture.macroblocks.size(); ++index) {
            for (int block = 0; block < 6; ++block) decodeBlock(reference, picture, static_cast<int>(index), block);
        }
        // The library's transforms may use MMX registers, which have to be released before
        // floating-point code runs again.
        mpeg4::initKernelTable().endSimd();

        Bytes i420;
        for (int plane = 0; plane < 3; ++plane) {
            // Crops to the visible size, halved for chroma.
            for (int y = 0; y < height_ >> (plane != 0); ++y) {
                for (int x = 0; x < width_ >> (plane != 0); ++x) i420.push_back(planes_[plane].at(x, y));
            }
        }
        return i420;
    }

    int rounding() const { return rounding_; }

private:
    struct Plane {
        int width, height;
        Bytes samples;

        // The plane goes on for ever.
        uint8_t at(int x, int y) const {
            return samples[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
        }
    };

    // Halves a luma vector component for chroma. Multiples of four divide exactly, 4 to 2; the
    // others go to an odd value, a half-sample position: 1, 2 and 3 give 1, 5 gives 3, and -3
    // gives -1.
    static int chromaComponent(int luma) {
        if (luma % 4 == 0) return luma / 2;
        return (luma < 0 ? -1 : 1) * (std::abs(luma) / 2 | 1);
    }

    // Level 2 at q = 7 gives 28 + 7 = 35; level -2 at q = 8 gives -32 - 7 = -39. Zero stays zero
    // and gets no offset.
    static int16_t dequantise(int level, int q) {
        if (level == 0) return 0;
        return static_cast<int16_t>(2 * q * level + (level > 0 ? 1 : -1) * (q % 2 == 1 ? q : q - 1));
    }

    // At a position in half samples.
    int interpolate(const Plane& plane, int x, int y) const {
        const int a = plane.at(x >> 1, y >> 1);
        const int d = plane.at((x + 1) >> 1, (y + 1) >> 1);
        // Unless both coordinates are odd, two samples are enough: at a whole position a and d are
        // the same sample, and the result is that sample under either rounding. Between 4 and 5
        // the result is 5 with rounding 0 and 4 with rounding 1.
        if ((x & y & 1) == 0) return (a + d + 1 - rounding_) >> 1;
        return (a + plane.at((x + 1) >> 1, y >> 1) + plane.at(x >> 1, (y + 1) >> 1) + d + 2 - rounding_) >> 2;
    }

    void decodeBlock(const std::array<Plane, 3>& reference, const Picture& picture, int index, int block) {
        const Macroblock& mb = picture.macroblocks[index];
        // The planes still hold the previous picture here, so leaving them alone is the repeat.
        if (mb.type == mpeg4::MbType::NotCoded) return;
        const bool luma = block < 4;
        const int planeIndex = luma ? 0 : block - 3;
        Plane& plane = planes_[planeIndex];
        // With 5 columns, block 3 of macroblock 7 starts at left 16 x 2 + 8 = 40 and top 16 x 1 +
        // 8 = 24.
        const int left = luma ? 16 * (index % columns_) + 8 * (block % 2) : 8 * (index % columns_);
        const int top = luma ? 16 * (index / columns_) + 8 * (block / 2) : 8 * (index / columns_);
        uint8_t* const target = &plane.samples[top * plane.width + left];

        alignas(16) int16_t values[64];
        const Levels& levels = mb.blocks[block];
        if (mb.type == mpeg4::MbType::Intra) {
            for (int i = 1; i < 64; ++i) values[i] = dequantise(levels[i], picture.quantiser);
            // The DC level has a scaler of its own and no offset, so the loop above starts at 1.
            values[0] = static_cast<int16_t>(levels[0] * mpeg4::dcScaler(picture.quantiser, block));
            return initDspTables().idctPut8x8(values, target, plane.width);
        }

        // This transform takes its input transposed: level 10, in row 1 and column 2, goes to 2 x
        // 8 + 1 = 17. Its output is read row by row below, and the intra transform takes the
        // levels untransposed.
        for (int i = 0; i < 64; ++i) values[i % 8 * 8 + i / 8] = dequantise(levels[i], picture.quantiser);
        initDspTables().idctChenWang8x8(values);
        const int vx = luma ? mb.vector.x : chromaComponent(mb.vector.x);
        const int vy = luma ? mb.vector.y : chromaComponent(mb.vector.y);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int prediction = interpolate(reference[planeIndex], 2 * (left + x) + vx, 2 * (top + y) + vy);
                target[y * plane.width + x] = static_cast<uint8_t>(std::clamp(prediction + values[8 * y + x], 0, 255));
            }
        }
    }

    int width_;
    int height_;
    int columns_;
    std::array<Plane, 3> planes_;
    int rounding_ = 0;
    // On from the start, so a stream that opens with a predicted picture uses rounding 1 - 0 = 1
    // for it.
    bool flipFlop_ = true;
};

}  // namespace qumo::test::family
