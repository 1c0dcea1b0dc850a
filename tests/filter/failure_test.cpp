// Every allocation of the library fails in turn while the filter streams in a graph: the samples are refused or
// delivered, nothing of the library outlives the filter, and after a flush the stream plays as if nothing had failed.

#include <gtest/gtest.h>

#include <vector>

#include "filter/decoder_filter.h"
#include "filter_graph.h"
#include "framework/injected_failure.h"
#include "framework/memory.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"
#include "support/family311_clip.h"
#include "support/qm51_clip.h"

namespace qumo::filter {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr REFERENCE_TIME kFrame = 400'000;
constexpr int kMostRequests = 5'000;

struct Playback {
    std::vector<HRESULT> firstResults;
    std::vector<HRESULT> secondResults;
    std::vector<Bytes> secondPictures;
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

Playback play(const test::Clip& clip, int failingRequest) {
    Playback playback;
    HRESULT result = S_OK;
    auto* filter = new CDecoderFilter(nullptr, &result);
    filter->NonDelegatingAddRef();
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

        failNthRequest(Resource::Allocation, failingRequest);
        pushAll(*source, clip, playback.firstResults);
        playback.failed = failingRequest > 0 && !isFailurePending(Resource::Allocation);
        failNthRequest(Resource::Allocation, 0);

        EXPECT_EQ(source->beginFlush(), S_OK);
        EXPECT_EQ(source->endFlush(), S_OK);
        const size_t before = sink->samples().size();
        pushAll(*source, clip, playback.secondResults);
        const std::vector<dshow::ReceivedSample> received = sink->samples();
        for (size_t i = before; i < received.size(); ++i) playback.secondPictures.push_back(received[i].bytes);
    }
    sink->Release();
    source->Release();
    playback.referencesLeft = filter->NonDelegatingRelease();
    return playback;
}

TEST(FilterInjectedFailure, EachAllocationFailsInTurnWhileAGraphStreams) {
    const test::Clip clip = test::toQm51(test::family::makeClip(48, 32, 3));
    const Playback clean = play(clip, 0);
    ASSERT_EQ(clean.firstResults, std::vector<HRESULT>(clip.chunks.size(), S_OK));
    ASSERT_EQ(clean.secondPictures.size(), clip.chunks.size());
    const int liveBefore = liveBlockCount();

    int refusedStarts = 0;
    int request = 1;
    for (; request < kMostRequests; ++request) {
        SCOPED_TRACE(testing::Message() << "request " << request);
        const Playback failed = play(clip, request);
        EXPECT_EQ(failed.referencesLeft, 0u);
        EXPECT_EQ(liveBlockCount(), liveBefore);
        if (!failed.failed) break;
        for (HRESULT result : failed.firstResults) {
            EXPECT_TRUE(result == S_OK || result == E_INVALIDARG) << result;
        }
        // A codec that could not start refuses its sample, and the next sample starts it anew.
        refusedStarts += failed.firstResults.front() == E_INVALIDARG;
        EXPECT_EQ(failed.firstResults.back(), S_OK);
        EXPECT_EQ(failed.secondResults, clean.secondResults);
        EXPECT_EQ(failed.secondPictures, clean.secondPictures);
    }
    EXPECT_GT(refusedStarts, 0);
    EXPECT_GT(request, 1);
    EXPECT_LT(request, kMostRequests);
}

}  // namespace
}  // namespace qumo::filter
