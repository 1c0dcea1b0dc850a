// Decoders of every codec at once, each on a thread of its own and each with band workers of its own, give the
// pictures that each gives alone.
#include <gmock/gmock.h>

#include <thread>

#include "framework/cpu.h"
#include "framework/memory.h"
#include "samples.h"
#include "support/md5.h"

namespace qumo::test {
namespace {

constexpr int kDecoders = 8;
constexpr int kRounds = 5;

std::vector<std::string> play(const Sample& sample) {
    TestDecoder decoder(initRecordOf(sample));
    if (sample.hasOptions) decoder.set(OPTION_POSTPROC_LEVEL, 6);
    std::vector<std::string> pictures;
    for (const Bytes& chunk : sample.clip.chunks) {
        EXPECT_EQ(decoder.decode(chunk), RESULT_OK);
        pictures.push_back(md5(decoder.picture));
    }
    return pictures;
}

TEST(Decoders, OnEightThreadsGiveTheirPicturesAlone) {
    setThreadCount(kMaxWorkerThreads);
    const std::vector<Sample> list = samples();
    std::vector<std::vector<std::string>> alone;
    for (const Sample& sample : list) alone.push_back(play(sample));

    std::vector<std::vector<std::vector<std::string>>> together(kDecoders);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kDecoders; ++i) {
            threads.emplace_back([&, i] {
                for (int round = 0; round < kRounds; ++round) together[i].push_back(play(list[i % list.size()]));
            });
        }
    }
    for (int i = 0; i < kDecoders; ++i) {
        SCOPED_TRACE(list[i % list.size()].name);
        EXPECT_THAT(together[i], ::testing::Each(alone[i % list.size()]));
    }
    EXPECT_EQ(liveBlockCount(), 0);
}

}  // namespace
}  // namespace qumo::test
