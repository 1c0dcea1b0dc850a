// The shared tables are filled on first use, from whichever threads come first.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/family311_clip.h"
#include "support/qm51_clip.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

// Each test runs in a process of its own, so the threads here are the first to use the library. Every one of them
// decodes every clip in RGB; all must see the same pictures. The thread sanitizer sees any race in the set-up.
TEST(FirstUse, FromSeveralThreadsAtOnceGivesOnePicture) {
    constexpr int kThreads = 6;
    const Clip older = family::makeClip(48, 32, 4);
    const std::vector<Clip> clips = {older, toQm51(older)};

    std::vector<std::vector<Bytes>> pictures(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&clips, &shown = pictures[t]] {
            for (const Clip& clip : clips) {
                TestDecoder decoder(clip.fourCC, {OUTPUT_RGB, 32, clip.width, clip.height});
                for (const Bytes& chunk : clip.chunks) {
                    if (decoder.decode(chunk) != RESULT_OK) return;
                    shown.push_back(decoder.picture);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    ASSERT_EQ(pictures[0].size(), 8);
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(pictures[t], pictures[0]) << "thread " << t;
}

}  // namespace
}  // namespace qumo::test
