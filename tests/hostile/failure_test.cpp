// Every allocation and every thread start of an entry fails in turn: the entry says so, frees all that it took, and
// the handle goes on to decode as one that never met the failure.
#include <gmock/gmock.h>

#include <algorithm>

#include "framework/cpu.h"
#include "framework/injected_failure.h"
#include "framework/memory.h"
#include "samples.h"
#include "support/injected_failure_test.h"
#include "support/md5.h"

namespace qumo::test {
namespace {

using ::testing::AnyOf;

constexpr int kPostprocLevel = 6;
constexpr int kMostRequests = 20'000;

// What a player gets: the results of its calls, and after a seek back to the start, the pictures.
struct Playback {
    DecoderResult initResult = RESULT_OK;
    std::vector<DecoderResult> firstResults;
    std::vector<std::string> firstPictures;
    bool failedBeforeSeek = false;
    std::vector<std::string> secondPictures;
};

// Colour conversion to RGB takes memory of its own.
constexpr std::pair<uint32_t, int> kFormats[] = {{OUTPUT_I420, 12}, {OUTPUT_RGB, 32}};

Playback play(const Sample& sample, std::pair<uint32_t, int> format, Resource resource, int failingRequest) {
    Playback playback;
    failNthRequest(resource, failingRequest);
    TestDecoder decoder(initRecordOf(sample, format.first, format.second));
    playback.initResult = decoder.initResult();
    if (decoder.handle() == nullptr) return playback;

    if (sample.hasOptions) playback.firstResults.push_back(decoder.set(OPTION_POSTPROC_LEVEL, kPostprocLevel));
    for (const Bytes& chunk : sample.clip.chunks) {
        playback.firstResults.push_back(decoder.decode(chunk));
        playback.firstPictures.push_back(md5(decoder.picture));
    }
    playback.failedBeforeSeek = failingRequest > 0 && !isFailurePending(resource);
    if (sample.hasOptions) {
        EXPECT_EQ(decoder.call(OP_FLUSH), RESULT_OK);
        // The same format anew: the converter and its buffers are made again.
        const DecoderResult result =
            decoder.setFormat({format.first, format.second, sample.clip.width, sample.clip.height});
        EXPECT_THAT(result, AnyOf(RESULT_OK, RESULT_OUT_OF_MEMORY));
    }
    for (const Bytes& chunk : sample.clip.chunks) {
        EXPECT_THAT(decoder.decode(chunk), AnyOf(RESULT_OK, RESULT_OUT_OF_MEMORY));
        playback.secondPictures.push_back(md5(decoder.picture));
    }
    return playback;
}

using InjectedFailure = InjectedFailureTest;

// One sample, to one format.
void checkEachFailure(Resource resource, const Sample& sample, std::pair<uint32_t, int> format) {
    const Playback clean = play(sample, format, resource, 0);
    ASSERT_EQ(clean.initResult, RESULT_OK);
    ASSERT_THAT(clean.firstResults, ::testing::Each(RESULT_OK));

    int request = 1;
    for (; request < kMostRequests; ++request) {
        SCOPED_TRACE(testing::Message() << "request " << request);
        const Playback failed = play(sample, format, resource, request);
        EXPECT_EQ(liveBlockCount(), 0);
        if (isFailurePending(resource)) break;
        if (failed.initResult != RESULT_OK) {
            EXPECT_EQ(failed.initResult, RESULT_OUT_OF_MEMORY);
            continue;
        }
        if (resource == Resource::ThreadStart) {
            // The calling thread takes over the bands of a thread that did not start.
            EXPECT_THAT(failed.firstResults, ::testing::Each(RESULT_OK));
            EXPECT_EQ(failed.firstPictures, clean.firstPictures);
            EXPECT_EQ(failed.secondPictures, clean.secondPictures);
            continue;
        }
        // The chunks after a lost one may lack the headers that it held.
        const auto firstFailure = std::ranges::find_if(failed.firstResults, [](auto result) { return result; });
        if (failed.failedBeforeSeek) {
            ASSERT_NE(firstFailure, failed.firstResults.end());
            EXPECT_EQ(*firstFailure, RESULT_OUT_OF_MEMORY);
            EXPECT_EQ(failed.secondPictures, clean.secondPictures);
        }
    }
    EXPECT_LT(request, kMostRequests);
    // Every entry allocates, and postprocessing on the way to planar pictures starts threads.
    if (resource == Resource::Allocation || (sample.hasOptions && format.first == OUTPUT_I420)) {
        EXPECT_GT(request, 1) << "nothing was requested";
    }
}

TEST_P(InjectedFailure, IsReportedAndLeavesAWorkingHandle) {
    for (const Sample& sample : samples()) {
        for (const auto& format : kFormats) {
            SCOPED_TRACE(sample.name + (format.first == OUTPUT_RGB ? " to RGB" : " to I420"));
            checkEachFailure(GetParam(), sample, format);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Every, InjectedFailure, ::testing::Values(Resource::Allocation, Resource::ThreadStart),
                         [](const ::testing::TestParamInfo<Resource>& resource) {
                             return resource.param == Resource::Allocation ? "Allocation" : "ThreadStart";
                         });

}  // namespace
}  // namespace qumo::test
