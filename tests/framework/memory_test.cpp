/*
 * Exercises the allocator's alignment, block count and refusals, then the border that a padded
 * picture grows around its planes.
 */
#include "framework/memory.h"

#include <gtest/gtest.h>

#include "framework/padded_picture.h"

namespace qumo::test {
namespace {

TEST(Allocator, AlignsAndCountsBlocks) {
    // Other code may hold blocks already, so the counts are compared with this start. Size 0
    // yields a counted block too.
    const int before = liveBlockCount();
    std::vector<void*> blocks;
    for (int size = 0; size < 100; ++size) {
        blocks.push_back(std::memset(M_Alloc(size), 0xFF, size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % 64, 0U);
    }
    EXPECT_EQ(liveBlockCount(), before + 100);
    for (void* block : blocks) M_Free(block);
    EXPECT_EQ(liveBlockCount(), before);
}

TEST(Allocator, RefusesImpossibleSizes) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(M_Alloc(-1), nullptr);
    EXPECT_EQ(M_Alloc(INT32_MAX - 8), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "M_Alloc: error allocing -1\nM_Alloc: error allocing 2147483639\n");
    // 2^29 elements of 8 bytes make 2^32 bytes, which would wrap to 0 in 32 bits although the
    // element count fits.
    EXPECT_FALSE(Buffer<int64_t>().allocate(size_t{1} << 29));
}

#ifdef __SANITIZE_ADDRESS__
TEST(AllocatorDeathTest, HidesNoOverrunFromTheSanitizer) {
    void* block = M_Alloc(13);
    // Index 13 shares an 8-byte shadow unit with valid bytes and 20 falls into the next, so
    // alignment padding must be poisoned as well.
    for (const int index : {-1, 13, 20})
        EXPECT_DEATH(static_cast<volatile char*>(block)[index] = 0, "AddressSanitizer");
    M_Free(block);
}
#endif

TEST(PaddedPicture, ExtendsThePictureOrItsMacroblocks) {
    for (const bool aligned : {false, true}) {
        PaddedPicture picture;
        ASSERT_TRUE(paddedPictureInit(picture, 100, -50, 32));
        EXPECT_TRUE(picture.flipped);
        // 100 rounds up to 112, plus 32 on both sides. The luma origin is then 32 * 176 + 32 =
        // 5664; chroma halves stride and border, giving 16 * 88 + 16 = 1424.
        ASSERT_EQ(picture.lumaStride, 176);
        EXPECT_EQ(picture.originY - picture.planeY.data(), 5664);
        EXPECT_EQ(picture.originV - picture.planeV.data(), 1424);

        const int width = aligned ? 56 : 50;
        const int height = aligned ? 32 : 25;
        const auto sample = [&](int x, int y) {
            return 3 * std::clamp(x, 0, width - 1) + std::clamp(y, 0, height - 1);
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) picture.originV[88 * y + x] = sample(x, y);
        }
        paddedPictureExtendEdges(picture, aligned);
        for (int y = -16; y < height + 16; ++y) {
            for (int x = -16; x < width + 16; ++x) ASSERT_EQ(picture.originV[88 * y + x], sample(x, y));
        }
    }
}

}  // namespace
}  // namespace qumo::test
