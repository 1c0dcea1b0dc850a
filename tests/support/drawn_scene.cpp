/*
 * Draws a moving test scene straight into frames: a plain sky, a panning textured ground, four
 * drifting boxes and a flashing square. Everything random is drawn once, before the first frame,
 * and each frame then follows from its number alone. Luma and chroma are filled in separate passes
 * that place the boxes by the same formula, so their colours stay with their shapes.
 */
#include "support/drawn_scene.h"

#include <algorithm>

#include "support/random.h"

namespace qumo::test::visual {

std::vector<Frame> drawScene(int width, int height, int count, uint64_t seed) {
    Random random(seed);
    std::vector<uint8_t> texture(256 * 256);
    // The texture takes its numbers before the boxes do, so changing its size would also change
    // the boxes for a given seed.
    for (uint8_t& t : texture) t = static_cast<uint8_t>(random.between(0, 255));
    struct Box {
        int x, y, w, h, dx, dy, luma, u, v;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 4; ++i) {
        // The braces fix the order of the draws from left to right, which keeps a seed's boxes the
        // same everywhere.
        boxes.push_back({random.between(0, width), random.between(height / 3, height), random.between(8, 40),
                         random.between(8, 30), random.between(-5, 5), random.between(-3, 3), random.between(30, 230),
                         random.between(40, 220), random.between(40, 220)});
    }

    std::vector<Frame> frames;
    for (int n = 0; n < count; ++n) {
        Frame frame(width, height);
        const int horizon = height / 3;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int value;
                if (y < horizon) {
                    value = 90 + 100 * y / std::max(horizon, 1);
                } else {
                    // The ground pans by one sample a picture; its texture is smoothed noise with stripes.
                    const int tx = (x + n) & 255;
                    const int ty = y & 255;
                    // The neighbour wraps from column 255 to 0, so the texture repeats without
                    // leaving the table.
                    const int noise = (texture[ty * 256 + tx] + texture[ty * 256 + ((tx + 1) & 255)]) / 2;
                    value = 60 + noise / 3 + (((x + n) / 12) % 2) * 40;
                }
                for (const Box& box : boxes) {
                    // Speeds are in half samples a picture, truncated: a dx of 3 gives offsets 0,
                    // 1, 3, 4.
                    const int bx = box.x + box.dx * n / 2;
                    const int by = box.y + box.dy * n / 2;
                    // Later boxes cover earlier ones. Their brightness climbs by one a picture and
                    // falls back after eight.
                    if (x >= bx && x < bx + box.w && y >= by && y < by + box.h) value = box.luma + n % 8;
                }
                // A light that flashes on and off.
                if (x >= width / 2 && x < width / 2 + 24 && y >= height / 2 && y < height / 2 + 24) {
                    value = n % 2 == 0 ? 240 : 20;
                }
                frame.luma(x, y) = static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
        }
        for (int y = 0; y < frame.chromaHeight(); ++y) {
            for (int x = 0; x < frame.chromaWidth(); ++x) {
                int u = y < horizon / 2 ? 160 : 110;
                int v = y < horizon / 2 ? 110 : 135;
                for (const Box& box : boxes) {
                    const int bx = box.x + box.dx * n / 2;
                    const int by = box.y + box.dy * n / 2;
                    // Chroma positions are doubled to compare them with the boxes, which are in
                    // luma samples.
                    if (2 * x >= bx && 2 * x < bx + box.w && 2 * y >= by && 2 * y < by + box.h) {
                        u = box.u;
                        v = box.v;
                    }
                }
                frame.u[static_cast<size_t>(y) * frame.chromaWidth() + x] = static_cast<uint8_t>(u);
                frame.v[static_cast<size_t>(y) * frame.chromaWidth() + x] = static_cast<uint8_t>(v);
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace qumo::test::visual
