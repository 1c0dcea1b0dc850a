// Every allocation of the library and every thread start fails in turn while the filter streams in a graph, at a
// postprocessing level that filters in bands on worker threads: the samples are refused or delivered as the filter
// says, nothing outlives the filter, and after a flush the stream plays as if nothing had failed. A thread that does
// not start changes nothing at all: its bands fall to the streaming thread. Then each allocation of the standard
// allocator fails in turn in the same way, with subtitles drawn and automatic postprocessing on: no exception leaves
// a COM method, a subtitle packet that cannot be queued is refused, and one that cannot be saved under is not drawn.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "failing_new.h"
#include "filter/auto_postprocessing.h"
#include "filter/decoder_filter.h"
#include "filter/media_types.h"
#include "filter_graph.h"
#include "framework/cpu.h"
#include "framework/injected_failure.h"
#include "framework/memory.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"
#include "platform/posix/runtime.h"
#include "subtitle_packet.h"
#include "support/drawn_scene.h"
#include "support/family311_clip.h"
#include "support/injected_failure_test.h"
#include "support/md5.h"
#include "support/qm51_clip.h"
#include "support/temporary_path.h"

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

// The sources' sample sizes: a whole chunk of the clips here, a whole subtitle packet.
constexpr long kChunkBufferSize = 1 << 16;
constexpr long kSubtitleBufferSize = 1 << 12;

// A filter holding one reference, at postprocessing `level`, with automatic postprocessing on when asked.
CDecoderFilter* newFilter(int level, bool automaticPostprocessing) {
    HRESULT result = S_OK;
    auto* filter = new CDecoderFilter(nullptr, &result);
    filter->NonDelegatingAddRef();
    IDecoderSettings* settings = nullptr;
    EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings)), S_OK);
    EXPECT_EQ(settings->SetPostprocessing(level), S_OK);
    if (automaticPostprocessing) settings->SetAutoPostprocessing(1);
    return filter;
}

Playback play(const test::Clip& clip, int level, Resource resource, int failingRequest) {
    Playback playback;
    CDecoderFilter* filter = newFilter(level, false);
    const CMediaType input = host::videoInputType(clip.fourCC, clip.width, clip.height, kFrame);
    dshow::PushSource* source = dshow::PushSource::create(input, kChunkBufferSize);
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

using FilterInjectedFailure = test::InjectedFailureTest;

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

// ---- The standard allocator ----

CMediaType subtitleType() {
    CMediaType type;
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biCompression = fourCCFromString("QMSB");
    const GUID subtype = fourCCSubtype(fourCCFromString("QMSB"));
    type.SetType(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    return type;
}

struct Streamed {
    std::vector<HRESULT> results;  // the subtitle packet's, then each chunk's
    std::vector<std::string> pictures;
};

struct SubtitledPlayback {
    Streamed first, second;
    bool failed = false;
    bool escaped = false;  // an exception came out of the graph
    ULONG referencesLeft = 0;
};

// The subtitle packet, then the clip. One packet: the queue holds the source's only buffer until a flush empties it.
std::vector<dshow::Chunk> chunksWithSubtitles(const test::Clip& clip) {
    std::vector<dshow::Chunk> chunks(1);
    chunks[0].bytes = subtitlePacket(kWidth, kHeight);
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        dshow::Chunk& chunk = chunks.emplace_back();
        chunk.bytes = clip.chunks[i];
        chunk.start = static_cast<REFERENCE_TIME>(i) * kFrame;
        chunk.stop = chunk.start + kFrame;
    }
    return chunks;
}

// Allocates nothing of its own, so that every allocation counted is the graph's.
void pushWithSubtitles(dshow::PushSource& video, dshow::PushSource& subtitles, std::span<const dshow::Chunk> chunks,
                       std::vector<HRESULT>& results) {
    results.reserve(chunks.size());
    results.push_back(subtitles.push(chunks[0]));
    for (const dshow::Chunk& chunk : chunks.subspan(1)) results.push_back(video.push(chunk));
}

SubtitledPlayback playWithSubtitles(const test::Clip& clip, int failingNew) {
    SubtitledPlayback playback;
    CDecoderFilter* filter = newFilter(0, true);
    const CMediaType input = host::videoInputType(clip.fourCC, clip.width, clip.height, kFrame);
    dshow::PushSource* video = dshow::PushSource::create(input, kChunkBufferSize);
    dshow::PushSource* subtitles = dshow::PushSource::create(subtitleType(), kSubtitleBufferSize);
    dshow::SampleSink* sink = dshow::SampleSink::create(dshow::SampleSink::videoSubtypes({MEDIASUBTYPE_YUY2}));
    const std::vector<dshow::Chunk> chunks = chunksWithSubtitles(clip);
    playback.first.results.reserve(chunks.size());
    {
        dshow::FilterGraph graph;
        EXPECT_EQ(graph.add(video, L"Source"), S_OK);
        EXPECT_EQ(graph.add(subtitles, L"Subtitles"), S_OK);
        EXPECT_EQ(graph.add(filter, L"Decoder"), S_OK);
        EXPECT_EQ(graph.add(sink, L"Sink"), S_OK);
        EXPECT_EQ(graph.connect(video->output(), dshow::findPin(filter, PINDIR_INPUT)), S_OK);
        EXPECT_EQ(graph.connect(subtitles->output(), filter->GetPin(2)), S_OK);
        EXPECT_EQ(graph.connect(dshow::findPin(filter, PINDIR_OUTPUT), sink->input()), S_OK);
        EXPECT_EQ(graph.run(), S_OK);

        test::failNthNew(failingNew);
        try {
            pushWithSubtitles(*video, *subtitles, chunks, playback.first.results);
        } catch (...) {
            playback.escaped = true;
        }
        playback.failed = failingNew > 0 && !test::isNewFailurePending();
        test::failNthNew(0);
        playback.first.pictures = picturesSince(*sink, 0);

        EXPECT_EQ(video->beginFlush(), S_OK);
        EXPECT_EQ(video->endFlush(), S_OK);
        const size_t before = sink->samples().size();
        pushWithSubtitles(*video, *subtitles, chunks, playback.second.results);
        playback.second.pictures = picturesSince(*sink, before);
    }
    sink->Release();
    subtitles->Release();
    video->Release();
    playback.referencesLeft = filter->NonDelegatingRelease();
    return playback;
}

class FilterFailingNew : public ::testing::Test {
protected:
    // A load that never changes: the automatic level settles at 0 and stays there, whatever came before.
    void SetUp() override {
        std::ofstream(statistics_.path()) << "cpu  50 0 0 50 0 0 0 0 0 0\ncpu0 50 0 0 50 0 0 0 0 0 0\n";
        posix::setProcessorStatisticsFile(statistics_.string());
        for (int frame = 0; frame < 10 * AutoPostprocessingControl::kFramesAveraged; ++frame) {
            processAutoPostprocessing().step(100, false);
        }
    }
    void TearDown() override {
        test::failNthNew(0);
        posix::setProcessorStatisticsFile("");
    }

    const test::TemporaryPath statistics_{"stat-failing-new"};
};

TEST_F(FilterFailingNew, EachAllocationFailsInTurnWhileAGraphStreamsWithSubtitles) {
    for (const Input& input : inputs()) {
        SCOPED_TRACE(input.name);
        const LONG objectsBefore = CBaseObject::ObjectsActive();
        const SubtitledPlayback clean = playWithSubtitles(input.clip, 0);
        ASSERT_FALSE(clean.escaped);
        EXPECT_EQ(clean.first.results, std::vector<HRESULT>(input.clip.chunks.size() + 1, S_OK));
        EXPECT_EQ(clean.first.pictures.size(), input.clip.chunks.size());
        EXPECT_EQ(clean.second.pictures, clean.first.pictures);
        const int liveBefore = liveBlockCount();

        int request = 1;
        for (; request < kMostRequests; ++request) {
            SCOPED_TRACE(testing::Message() << "allocation " << request);
            const SubtitledPlayback failed = playWithSubtitles(input.clip, request);
            EXPECT_FALSE(failed.escaped);
            EXPECT_EQ(failed.referencesLeft, 0u);
            EXPECT_EQ(liveBlockCount(), liveBefore);
            EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore);
            if (!failed.failed) break;
            // A packet or a picture that memory ran short for is refused; a codec that could not start refuses its
            // sample, and the next one starts it anew.
            for (HRESULT result : failed.first.results) {
                EXPECT_TRUE(result == S_OK || result == E_OUTOFMEMORY || result == E_INVALIDARG) << result;
            }
            EXPECT_EQ(failed.second.results, clean.second.results);
            EXPECT_EQ(failed.second.pictures, clean.second.pictures);
        }
        EXPECT_LT(request, kMostRequests);
        EXPECT_GT(request, 1) << "nothing was allocated";
        RecordProperty(input.name, std::to_string(request - 1));
    }
}

// A filter made while each allocation fails in turn: it is not made, as memory being short, or it is made whole. Its
// settings interface is there, or it is refused as memory being short with a null pointer, and it is made when memory
// is there again.
TEST(FilterConstruction, AnswersAShortageOfMemoryForTheFilterAndItsSettingsInterface) {
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    int refused = 0;
    int nth = 1;
    for (; nth < kMostRequests; ++nth) {
        SCOPED_TRACE(nth);
        HRESULT result = S_OK;
        test::failNthNew(nth);
        CUnknown* made = nullptr;
        EXPECT_NO_THROW(made = CDecoderFilter::CreateInstance(nullptr, &result));
        const bool failed = !test::isNewFailurePending();
        test::failNthNew(0);
        if (!failed) {
            delete made;
            break;
        }
        if (made == nullptr) {
            EXPECT_EQ(result, E_OUTOFMEMORY);
            EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore);
            continue;
        }
        auto* filter = static_cast<CDecoderFilter*>(made);
        filter->NonDelegatingAddRef();
        void* settings = &result;
        test::failNthNew(1);
        result = filter->NonDelegatingQueryInterface(IID_IDecoderSettings, &settings);
        const bool madeLate = !test::isNewFailurePending();
        test::failNthNew(0);
        if (madeLate) {
            ++refused;
            EXPECT_EQ(result, E_OUTOFMEMORY);
            EXPECT_EQ(settings, nullptr);
        } else {
            EXPECT_EQ(result, S_OK);
            EXPECT_NE(settings, nullptr);
        }
        settings = nullptr;
        EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IDecoderSettings2, &settings), S_OK);
        EXPECT_NE(settings, nullptr);
        filter->NonDelegatingRelease();
        EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore);
    }
    EXPECT_LT(nth, kMostRequests);
    EXPECT_GT(refused, 0) << "the settings object was never missing";
}

}  // namespace
}  // namespace qumo::filter
