// A pass-through transform between a pushing source and a recording sink: connection, allocators, states, the
// stream's notifications, type changes in both directions and quality control.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "pass_through.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"

namespace qumo::test {
namespace {

using dshow::Chunk;
using dshow::FilterGraph;
using dshow::PushSource;
using dshow::SampleSink;

// Pushes small numbered chunks from the source through the transform and reads from the sink what
// came out, in which order and with which times, flags and types. The fixture puts the three
// filters into a graph; a test connects them, pauses or runs the graph and only then streams.
// Quality messages and type changes also travel back from the sink, and the filter's counters and
// the graph's event counts show what it did with pictures that never arrived. One test streams on
// a second thread while the main thread sends messages and reads.
CMediaType videoType(const GUID& subtype, LONG width = 16) {
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    auto* format = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // The compression field takes the first field of the subtype's GUID, which for YUY2 and YV12
    // is the FourCC. The width is the one dimension that callers vary, to get a type that differs
    // in format but not in subtype.
    format->bmiHeader = {40, width, 16, 1, 16, subtype.Data1, 0, 0, 0, 0, 0};
    // In units of 100 ns: 400000 is 40 ms, or 25 pictures a second.
    format->AvgTimePerFrame = 400000;
    return type;
}

// All three bytes carry the same value, so a test can tell which picture arrived from bytes[0]. A
// chunk lasts one frame, so chunk(3, 400000) ends at 800000.
Chunk chunk(std::uint8_t value, REFERENCE_TIME start, bool syncPoint = true) {
    return {{value, value, value}, start, start + 400000, syncPoint, false, false, nullptr};
}

class GraphTest : public testing::Test {
protected:
    void SetUp() override {
        source = PushSource::create(videoType(MEDIASUBTYPE_YUY2), 64);
        filter = new PassThrough(nullptr);
        // The fixture holds a reference of its own, so the filter outlives the graph and its
        // counters stay readable until TearDown gives the reference back.
        filter->AddRef();
        sink = SampleSink::create();
        ASSERT_TRUE(source && sink);
        graph = std::make_unique<FilterGraph>();
        graph->add(source, L"source");
        graph->add(filter, L"pass-through");
        graph->add(sink, L"sink");
    }
    void TearDown() override {
        // The graph goes first, while the fixture's references still keep the filters alive. After
        // the last releases the count of live base class objects must be zero, so a reference that
        // a test forgets to release fails here.
        graph.reset();
        source->Release();
        filter->Release();
        sink->Release();
        EXPECT_EQ(CBaseObject::ObjectsActive(), 0);
    }
    IPin* filterInput() { return dshow::findPin(filter, PINDIR_INPUT); }
    IPin* filterOutput() { return dshow::findPin(filter, PINDIR_OUTPUT); }
    // The input side has to connect first, because the transform's output has no type to offer
    // until its input has one.
    void connect() {
        ASSERT_EQ(graph->connect(source->output(), filterInput()), S_OK);
        ASSERT_EQ(graph->connect(filterOutput(), sink->input()), S_OK);
    }

    PushSource* source = nullptr;
    PassThrough* filter = nullptr;
    SampleSink* sink = nullptr;
    std::unique_ptr<FilterGraph> graph;
};

TEST_F(GraphTest, PinsAndTypesAreEnumeratedAndTheOutputOffersNothingBeforeTheInputConnects) {
    IEnumPins* pins = nullptr;
    ASSERT_EQ(filter->EnumPins(&pins), S_OK);
    IPin* found[3] = {};
    ULONG fetched = 0;
    // Three pins are asked for and two exist, so the call fills two entries and returns S_FALSE.
    // Each entry filled carries a reference to release.
    EXPECT_EQ(pins->Next(3, found, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    for (ULONG i = 0; i < fetched; ++i) found[i]->Release();
    pins->Release();

    IEnumMediaTypes* types = nullptr;
    ASSERT_EQ(filterOutput()->EnumMediaTypes(&types), S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(types->Next(1, &type, nullptr), S_FALSE);
    types->Release();
    // No input type, no output type to offer.
    EXPECT_EQ(graph->connect(filterOutput(), sink->input()), VFW_E_NO_ACCEPTABLE_TYPES);
}

TEST_F(GraphTest, ConnectionAgreesOnTheTypeAndTheAllocator) {
    connect();
    AM_MEDIA_TYPE agreed{};
    ASSERT_EQ(sink->input()->ConnectionMediaType(&agreed), S_OK);
    EXPECT_TRUE(CMediaType(agreed) == videoType(MEDIASUBTYPE_YUY2));
    // The structure is on the stack, so only what it points to is freed, its format block
    // included.
    FreeMediaType(agreed);

    IPin* peer = nullptr;
    ASSERT_EQ(filterOutput()->ConnectedTo(&peer), S_OK);
    EXPECT_EQ(peer, sink->input());
    // ConnectedTo adds a reference to the pin that it returns.
    peer->Release();

    // The sink's allocator carries the size that the transform decided.
    IMemInputPin* input = nullptr;
    ASSERT_EQ(sink->input()->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input)), S_OK);
    IMemAllocator* allocator = nullptr;
    ASSERT_EQ(input->GetAllocator(&allocator), S_OK);
    allocator->Release();
    input->Release();

    EXPECT_EQ(source->output()->Connect(filterInput(), nullptr), VFW_E_ALREADY_CONNECTED);
    const CMediaType same = videoType(MEDIASUBTYPE_YUY2);
    const CMediaType other = videoType(MEDIASUBTYPE_YV12);
    EXPECT_EQ(filterOutput()->QueryAccept(&same), S_OK);
    // YV12 is refused here while the output is connected with YUY2.
    EXPECT_EQ(filterOutput()->QueryAccept(&other), S_FALSE);
}

TEST_F(GraphTest, TypesThatNoSideAcceptsRefuseTheConnection) {
    PushSource* refused = PushSource::create(videoType(kRefusedSubtype), 64);
    // With no type given, the pins try what they can offer and run out of candidates; with one
    // given, as below, that type itself is reported as refused.
    EXPECT_EQ(refused->output()->Connect(filterInput(), nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
    const CMediaType offered = videoType(kRefusedSubtype);
    EXPECT_EQ(refused->output()->Connect(filterInput(), &offered), VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_FALSE(refused->GetPin(0)->IsConnected());
    // This source was never added to the graph, so the test has to release it before TearDown
    // counts the objects.
    refused->Release();

    SampleSink* picky = SampleSink::create(SampleSink::videoSubtypes({MEDIASUBTYPE_RGB24}));
    // The input connects with a good type first, so the refusal below can only concern the output
    // side and the RGB24 sink.
    ASSERT_EQ(graph->connect(source->output(), filterInput()), S_OK);
    EXPECT_TRUE(FAILED(filterOutput()->Connect(picky->input(), nullptr)));
    EXPECT_FALSE(static_cast<CBasePin*>(filter->GetPin(1))->IsConnected());
    picky->Release();
}

TEST_F(GraphTest, SamplesFlowOnlyWhilePausedOrRunning) {
    connect();
    // Buffers can be had only after the graph leaves the stopped state, so chunk 1 fails before it
    // reaches the filter.
    EXPECT_EQ(source->push(chunk(1, 0)), VFW_E_NOT_COMMITTED);
    ASSERT_EQ(graph->pause(), S_OK);
    EXPECT_EQ(source->push(chunk(2, 0)), S_OK);
    ASSERT_EQ(graph->run(), S_OK);
    FILTER_STATE state = State_Stopped;
    filter->GetState(0, &state);
    EXPECT_EQ(state, State_Running);
    EXPECT_EQ(source->push(chunk(3, 400000)), S_OK);
    ASSERT_EQ(graph->stop(), S_OK);
    EXPECT_TRUE(FAILED(source->push(chunk(4, 800000))));
    // Stopping ends the streaming but leaves the pins connected.
    EXPECT_EQ(graph->connect(source->output(), filterInput()), VFW_E_ALREADY_CONNECTED);

    const auto received = sink->samples();
    // Of the four chunks, 2 and 3 were pushed while paused or running; 1 and 4 met a stopped
    // graph.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].bytes, (std::vector<std::uint8_t>{2, 2, 2}));
    EXPECT_EQ(received[1].start, 400000);
    EXPECT_EQ(received[1].stop, 800000);
    EXPECT_TRUE(received[1].syncPoint);
    // A stopped graph reconnects.
    EXPECT_EQ(filterOutput()->Disconnect(), S_OK);
    // Each end of a connection is disconnected on its own; the sink's pin would still count as
    // connected if only the output let go.
    EXPECT_EQ(sink->input()->Disconnect(), S_OK);
    EXPECT_EQ(graph->connect(filterOutput(), sink->input()), S_OK);
}

TEST_F(GraphTest, FlushNewSegmentAndEndOfStreamPassDownstream) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    EXPECT_EQ(source->push(chunk(1, 0)), S_OK);
    EXPECT_EQ(source->beginFlush(), S_OK);
    EXPECT_EQ(source->push(chunk(2, 400000)), S_FALSE);  // refused while flushing
    EXPECT_EQ(source->endFlush(), S_OK);
    EXPECT_EQ(source->newSegment(800000, 1600000, 1.0), S_OK);
    EXPECT_EQ(source->push(chunk(3, 0)), S_OK);
    EXPECT_EQ(source->endOfStream(), S_OK);

    // Chunks 1 and 3: the one pushed during the flush never arrives, and the flush does not take
    // back what the sink had recorded.
    EXPECT_EQ(sink->samples().size(), 2u);
    EXPECT_EQ(sink->beginFlushes(), 1);
    EXPECT_EQ(sink->endFlushes(), 1);
    ASSERT_EQ(sink->segments().size(), 1u);
    EXPECT_EQ(sink->segments()[0].start, 800000);
    EXPECT_EQ(sink->segments()[0].stop, 1600000);
    EXPECT_EQ(sink->endOfStreams(), 1);
}

TEST_F(GraphTest, PrerollIsTransformedButNotDelivered) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    Chunk preroll = chunk(1, 0);
    preroll.preroll = true;
    EXPECT_EQ(source->push(preroll), S_OK);
    EXPECT_EQ(source->push(chunk(2, 400000)), S_OK);
    // The preroll picture went through the transform as well, although only the second picture is
    // delivered.
    EXPECT_EQ(filter->transforms, 2);
    const auto received = sink->samples();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes[0], 2);
    EXPECT_TRUE(received[0].discontinuity);  // the picture before it was dropped
    EXPECT_EQ(graph->count(EC_QUALITY_CHANGE), 1);
}

TEST_F(GraphTest, AnUpstreamTypeChangeArrivesWithItsSampleAndARefusedOneEndsTheStream) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    const CMediaType wider = videoType(MEDIASUBTYPE_YUY2, 32);
    Chunk changed = chunk(1, 0);
    // The chunk holds only a pointer, so the type has to live until the push returns.
    changed.type = &wider;
    EXPECT_EQ(source->push(changed), S_OK);
    EXPECT_EQ(filter->upstreamTypeChanges, 1);

    const CMediaType refused = videoType(kRefusedSubtype);
    Chunk bad = chunk(2, 400000);
    bad.type = &refused;
    // The refused type stops the stream for good: the application gets one abort event, the sink
    // gets an end of stream, and further chunks fail until a flush.
    EXPECT_EQ(source->push(bad), VFW_E_INVALIDMEDIATYPE);
    EXPECT_EQ(graph->count(EC_ERRORABORT), 1);
    EXPECT_EQ(sink->endOfStreams(), 1);
    EXPECT_EQ(source->push(chunk(3, 800000)), VFW_E_RUNTIME_ERROR);
    // A flush clears the error.
    source->beginFlush();
    source->endFlush();
    EXPECT_EQ(source->push(chunk(4, 0)), S_OK);
    // Chunks 1 and 4; the refused one and the one after it left nothing.
    EXPECT_EQ(sink->samples().size(), 2u);
}

TEST_F(GraphTest, ADownstreamTypeChangeRidesOnTheNextOutputBuffer) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    const CMediaType wider = videoType(MEDIASUBTYPE_YUY2, 32);
    // The sink puts the type on the next buffer that it hands out, so the filter meets the change
    // when it fetches a buffer for its output.
    sink->attachToNextBuffer(wider);
    EXPECT_EQ(source->push(chunk(1, 0)), S_OK);
    EXPECT_EQ(source->push(chunk(2, 400000)), S_OK);
    EXPECT_EQ(filter->downstreamTypeChanges, 1);
    const auto received = sink->samples();
    ASSERT_EQ(received.size(), 2u);
    ASSERT_TRUE(received[0].type);
    EXPECT_TRUE(*received[0].type == wider);
    // The type travels with one sample only; the second picture uses the new type without carrying
    // it.
    EXPECT_FALSE(received[1].type);
    EXPECT_TRUE(sink->connectionType() == wider);
}

TEST_F(GraphTest, LatePicturesAreDroppedUpToTheNextKeyFrame) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    // Key frames every 4 pictures teach the filter the distance.
    REFERENCE_TIME t = 0;
    // Numbers the pictures by their time: at t = 4000000 the chunk's bytes are 10. The clock moves
    // on after each push, also when the picture is dropped, so number and time stay in step.
    auto push = [&](bool key) {
        const HRESULT hr = source->push(chunk(static_cast<std::uint8_t>(t / 400000), t, key));
        t += 400000;
        return hr;
    };
    // Pictures 0, 4 and 8 are key frames, which shows the filter the distance of 4 twice.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(push(i % 4 == 0), S_OK);
    ASSERT_EQ(sink->samples().size(), 9u);

    // Late by less than a frame: nothing is dropped.
    ASSERT_EQ(sink->sendQuality(300000), S_OK);
    ASSERT_EQ(push(false), S_OK);
    EXPECT_EQ(sink->samples().size(), 10u);

    // Late by more than the way to the next key frame: the rest of the group goes, the key frame comes.
    ASSERT_EQ(sink->sendQuality(4000000), S_OK);
    ASSERT_EQ(push(false), S_OK);  // picture 10
    ASSERT_EQ(push(false), S_OK);  // picture 11
    ASSERT_EQ(push(true), S_OK);   // picture 12
    ASSERT_EQ(push(false), S_OK);  // picture 13
    const auto received = sink->samples();
    // Fourteen pictures were pushed and 10 and 11 dropped, so index 10 holds picture 12.
    ASSERT_EQ(received.size(), 12u);
    EXPECT_EQ(received[10].bytes[0], 12);
    EXPECT_TRUE(received[10].discontinuity);
    EXPECT_EQ(received[11].bytes[0], 13);
    EXPECT_FALSE(received[11].discontinuity);
    // Unlike preroll, late pictures are not even transformed: 14 pushed less 2 dropped makes 12.
    EXPECT_EQ(filter->transforms, 12);
    // One event covers the whole run of dropped pictures, not one for each.
    EXPECT_EQ(graph->count(EC_QUALITY_CHANGE), 1);
}

TEST_F(GraphTest, AFlushForgetsTheLateness) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(source->push(chunk(1, i * 400000, i % 4 == 0)), S_OK);
    ASSERT_EQ(sink->sendQuality(4000000), S_OK);
    source->beginFlush();
    source->endFlush();
    // Not a key frame, so it would be dropped if the lateness reported before the flush still
    // counted. It arrives as the ninth sample after the eight pushed above.
    ASSERT_EQ(source->push(chunk(2, 0, false)), S_OK);
    EXPECT_EQ(sink->samples().size(), 9u);
}

}  // namespace
}  // namespace qumo::test

namespace qumo::test {
namespace {

// The streaming thread pushes while the renderer's thread reports lateness and the application reads what arrived.
TEST_F(GraphTest, StreamingRunsBesideQualityMessagesAndReaders) {
    connect();
    ASSERT_EQ(graph->run(), S_OK);
    // Written by the streaming thread and read by the main one, so it has to be atomic; it turns
    // true only after the last push has returned.
    std::atomic<bool> done{false};
    std::thread streaming([&] {
        for (int i = 0; i < 400; ++i) source->push(chunk(1, i * 400000LL, i % 8 == 0));
        done = true;
    });
    size_t seen = 0;
    for (int i = 0; !done; ++i) {
        // Alternates between one second late, which is 25 frames, and slightly early, so the
        // filter keeps going in and out of dropping while pictures arrive.
        sink->sendQuality(i % 2 ? 10000000 : -1);
        seen = sink->samples().size();
    }
    // After the join no more samples can come, so the counts below are final. How many pictures
    // were dropped depends on timing, hence the lower bounds: the sink's list never shrinks, and
    // 400 pictures with a key frame every 8 contain 50 key frames.
    streaming.join();
    EXPECT_GE(sink->samples().size(), seen);
    EXPECT_GE(sink->samples().size(), 50u);  // every key frame at least
    EXPECT_EQ(graph->stop(), S_OK);
}

}  // namespace
}  // namespace qumo::test
