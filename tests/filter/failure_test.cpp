// Every allocation of the library and every thread start fails in turn while the filter streams in a graph, at a
// postprocessing level that filters in bands on worker threads: the samples are refused or delivered as the filter
// says, nothing outlives the filter, and after a flush the stream plays as if nothing had failed. A thread that does
// not start changes nothing at all: its bands fall to the streaming thread.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "filter/decoder_filter.h"
#include "filter_graph.h"
#include "framework/cpu.h"
#include "framework/injected_failure.h"
#include "framework/memory.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"
#include "support/drawn_scene.h"
#include "support/family311_clip.h"
#include "support/md5.h"
#include "support/qm51_clip.h"

namespace qumo::filter {
namespace {

constexpr REFERENCE_TIME kFrame = 400'000;
constexpr int kMostRequests = 5'000;
// Sixteen macroblock rows: four bands, each with rows of its own beside the seam that the band below redoes, and
// with the seams filtered in the bands as soon as the band above is done.
constexpr int kWidth = 48, kHeight = 256, kPictures = 3;
// Postprocessing levels: deblocking and deringing, filtered in bands; and none, where the decoder leaves the
// macroblocks that are not coded to the picture already in the output buffer.
constexpr int kBandedLevel = 6;
constexpr int kLevels[] = {kBandedLevel, 0};
// Deblocking alone, also in bands. The portable deringing, which processors without the MMX extensions run, carries
// each block's strength from picture to picture, across a flush as well: after a failure that cost pictures, it
// derings the next play differently from a run that lost none, as it would after any other history.
constexpr int kLevelsWithoutHistory[] = {4, 0};

std::span<const int> allocationLevels() {
    const bool deringsWithoutHistory = (getCpuFlags() & (CPU_MMXEXT | CPU_SSE)) != 0;
    return deringsWithoutHistory ? std::span<const int>(kLevels) : std::span<const int>(kLevelsWithoutHistory);
}

struct Input {
    std::string name;
    test::Clip clip;
};

std::vector<Input> inputs() {
    const test::Clip mpeg4 = test::visual::encodeClip(test::visual::drawScene(kWidth, kHeight, kPictures)).clip;
    const test::Clip older = test::family::makeClip(kWidth, kHeight, kPictures);
    return {{"QM50", mpeg4}, {"QM51 from QM50", test::toQm51(mpeg4)}, {"QUM3", older}, {"QM51", test::toQm51(older)}};
}

struct Playback {
    std::vector<HRESULT> firstResults;
    std::vector<std::string> firstPictures;
    std::vector<HRESULT> secondResults;
    std::vector<std::string> secondPictures;
    bool failed = false;  // the failure came
    ULONG referencesLeft = 0;
};

void pushAll(dshow::PushSource& source, const test::Clip& clip, std::vector<HRESULT>& results) {
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        dshow::Chunk chunk;
        chunk.bytes = clip.chunks[i];
        chunk.start = static_cast<REFERENCE_TIME>(i) * kFrame;
        chunk.stop = chunk.start + kFrame;
        results.push_back(source.push(chunk));
    }
}

std::vector<std::string> picturesSince(dshow::SampleSink& sink, size_t first) {
    const std::vector<dshow::ReceivedSample> received = sink.samples();
    std::vector<std::string> pictures;
    for (size_t i = first; i < received.size(); ++i) pictures.push_back(test::md5(received[i].bytes));
    return pictures;
}

Playback play(const test::Clip& clip, int level, Resource resource, int failingRequest) {
    Playback playback;
    HRESULT result = S_OK;
    auto* filter = new CDecoderFilter(nullptr, &result);
    filter->NonDelegatingAddRef();
    IDecoderSettings* settings = nullptr;
    EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings)), S_OK);
    EXPECT_EQ(settings->SetPostprocessing(level), S_OK);
    const CMediaType input = host::videoInputType(clip.fourCC, clip.width, clip.height, kFrame);
    dshow::PushSource* source = dshow::PushSource::create(input, 1 << 16);
    dshow::SampleSink* sink = dshow::SampleSink::create(dshow::SampleSink::videoSubtypes({MEDIASUBTYPE_YUY2}));
    {
        dshow::FilterGraph graph;
        EXPECT_EQ(graph.add(source, L"Source"), S_OK);
        EXPECT_EQ(graph.add(filter, L"Decoder"), S_OK);
        EXPECT_EQ(graph.add(sink, L"Sink"), S_OK);
        EXPECT_EQ(graph.connect(source->output(), dshow::findPin(filter, PINDIR_INPUT)), S_OK);
        EXPECT_EQ(graph.connect(dshow::findPin(filter, PINDIR_OUTPUT), sink->input()), S_OK);
        EXPECT_EQ(graph.run(), S_OK);

        failNthRequest(resource, failingRequest);
        pushAll(*source, clip, playback.firstResults);
        playback.failed = failingRequest > 0 && !isFailurePending(resource);
        failNthRequest(resource, 0);
        playback.firstPictures = picturesSince(*sink, 0);

        EXPECT_EQ(source->beginFlush(), S_OK);
        EXPECT_EQ(source->endFlush(), S_OK);
        const size_t before = sink->samples().size();
        pushAll(*source, clip, playback.secondResults);
        playback.secondPictures = picturesSince(*sink, before);
    }
    sink->Release();
    source->Release();
    playback.referencesLeft = filter->NonDelegatingRelease();
    return playback;
}

class FilterInjectedFailure : public ::testing::TestWithParam<Resource> {
protected:
    // The band count follows the processors; four bands whatever the machine.
    void SetUp() override { setThreadCount(kMaxWorkerThreads); }
    void TearDown() override {
        failNthRequest(GetParam(), 0);
        setThreadCount(threadCount_);
    }

    const int threadCount_ = getThreadCount();
};

// Returns how many requests there were.
int checkEachFailure(Resource resource, const test::Clip& clip, int level) {
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    const Playback clean = play(clip, level, resource, 0);
    EXPECT_EQ(clean.firstResults, std::vector<HRESULT>(clip.chunks.size(), S_OK));
    EXPECT_EQ(clean.firstPictures.size(), clip.chunks.size());
    const int liveBefore = liveBlockCount();

    int refusedStarts = 0;
    int request = 1;
    for (; request < kMostRequests; ++request) {
        SCOPED_TRACE(testing::Message() << "request " << request);
        const Playback failed = play(clip, level, resource, request);
        EXPECT_EQ(failed.referencesLeft, 0u);
        EXPECT_EQ(liveBlockCount(), liveBefore);
        // What the module's DllCanUnloadNow consults.
        EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore);
        if (!failed.failed) break;
        EXPECT_EQ(failed.secondResults, clean.secondResults);
        EXPECT_EQ(failed.secondPictures, clean.secondPictures);
        if (resource == Resource::ThreadStart) {
            EXPECT_EQ(failed.firstResults, clean.firstResults);
            EXPECT_EQ(failed.firstPictures, clean.firstPictures);
            continue;
        }
        // A sample that the codec cannot decode is still delivered; a codec that could not start refuses its
        // sample, and the next sample starts it anew.
        for (HRESULT result : failed.firstResults) EXPECT_TRUE(result == S_OK || result == E_INVALIDARG) << result;
        refusedStarts += failed.firstResults.front() == E_INVALIDARG;
        EXPECT_EQ(failed.firstResults.back(), S_OK);
    }
    EXPECT_LT(request, kMostRequests);
    EXPECT_GT(request, 1) << "nothing was requested";
    if (resource == Resource::Allocation) {
        EXPECT_GT(refusedStarts, 0);
    }
    return request - 1;
}

TEST_P(FilterInjectedFailure, EachRequestFailsInTurnWhileAGraphStreams) {
    // Threads start for the bands alone.
    const std::span<const int> levels =
        GetParam() == Resource::ThreadStart ? std::span(kLevels, 1) : allocationLevels();
    for (const Input& input : inputs()) {
        for (int level : levels) {
            const std::string name = input.name + " at level " + std::to_string(level);
            SCOPED_TRACE(name);
            RecordProperty(name, std::to_string(checkEachFailure(GetParam(), input.clip, level)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Every, FilterInjectedFailure, ::testing::Values(Resource::Allocation, Resource::ThreadStart),
                         [](const ::testing::TestParamInfo<Resource>& resource) {
                             return resource.param == Resource::Allocation ? "Allocation" : "ThreadStart";
                         });

}  // namespace
}  // namespace qumo::filter
