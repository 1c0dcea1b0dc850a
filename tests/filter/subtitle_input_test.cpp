// The subtitle input beside the video in a graph: the subtitle stream's notifications and its connection type stay
// on the subtitle side, and the video plays on as if there were no subtitles.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "filter/decoder_filter.h"
#include "filter/media_types.h"
#include "filter_graph.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"
#include "platform/posix/runtime.h"
#include "subtitle_packet.h"

namespace qumo::filter {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 16, kHeight = 8;
constexpr uint32_t kRaw = QUMO_FOURCC('Y', 'V', '1', '2');
constexpr REFERENCE_TIME kSecond = 10'000'000, kFrame = kSecond / 25;

// A raw planar picture, which the filter delivers as YV12 unchanged.
Bytes rawPicture() {
    Bytes picture(kWidth * kHeight * 3 / 2, 128);
    for (int i = 0; i < kWidth * kHeight; ++i) picture[i] = static_cast<uint8_t>(16 + i);
    return picture;
}

dshow::Chunk chunk(Bytes bytes, REFERENCE_TIME start = -1) {
    dshow::Chunk c;
    c.bytes = std::move(bytes);
    c.start = start;
    c.stop = start < 0 ? -1 : start + kFrame;
    return c;
}

// A video source, a subtitle source and a sink around the filter, running; the subtitle source connects with
// `subtitles`, and the sink only when `withOutput` says so.
class SubtitleGraph {
public:
    explicit SubtitleGraph(const CMediaType& subtitles, bool withOutput = true) {
        posix::clearRegistry();
        HRESULT result = S_OK;
        filter_ = new CDecoderFilter(nullptr, &result);
        filter_->NonDelegatingAddRef();
        video_ = dshow::PushSource::create(host::videoInputType(kRaw, kWidth, kHeight, kFrame), 1 << 12);
        subtitles_ = dshow::PushSource::create(subtitles, 1 << 12);
        sink_ = dshow::SampleSink::create(dshow::SampleSink::videoSubtypes({MEDIASUBTYPE_YV12}));
        EXPECT_EQ(graph_->add(video_, L"Video"), S_OK);
        EXPECT_EQ(graph_->add(subtitles_, L"Subtitles"), S_OK);
        EXPECT_EQ(graph_->add(filter_, L"Decoder"), S_OK);
        EXPECT_EQ(graph_->add(sink_, L"Sink"), S_OK);
        EXPECT_EQ(graph_->connect(video_->output(), dshow::findPin(filter_, PINDIR_INPUT, 0)), S_OK);
        subtitleConnection_ = graph_->connect(subtitles_->output(), filter_->GetPin(2), &subtitles);
        if (withOutput) connectOutput();
        EXPECT_EQ(graph_->run(), S_OK);
    }
    SubtitleGraph(const SubtitleGraph&) = delete;
    SubtitleGraph& operator=(const SubtitleGraph&) = delete;
    ~SubtitleGraph() {
        graph_.reset();
        sink_->Release();
        subtitles_->Release();
        video_->Release();
        EXPECT_EQ(filter_->NonDelegatingRelease(), 0u);
    }

    HRESULT subtitleConnection() const { return subtitleConnection_; }
    dshow::FilterGraph& graph() { return *graph_; }
    CDecoderFilter& filter() { return *filter_; }
    dshow::PushSource& video() { return *video_; }
    dshow::PushSource& subtitles() { return *subtitles_; }
    dshow::SampleSink& sink() { return *sink_; }
    // The last picture that the sink received, or nothing.
    Bytes lastPicture() {
        const std::vector<dshow::ReceivedSample> received = sink_->samples();
        return received.empty() ? Bytes() : received.back().bytes;
    }
    // Whether the picture of the video pushed at `start` has a subtitle drawn on it.
    bool drawnAt(REFERENCE_TIME start) {
        EXPECT_EQ(video_->push(chunk(rawPicture(), start)), S_OK);
        return lastPicture() != rawPicture();
    }
    // Both ends of the subtitle connection, as a graph disconnects it.
    void disconnectSubtitles() {
        EXPECT_EQ(subtitles_->output()->Disconnect(), S_OK);
        EXPECT_EQ(filter_->GetPin(2)->Disconnect(), S_OK);
    }
    void reconnectVideo() {
        IPin* input = dshow::findPin(filter_, PINDIR_INPUT, 0);
        EXPECT_EQ(video_->output()->Disconnect(), S_OK);
        EXPECT_EQ(input->Disconnect(), S_OK);
        EXPECT_EQ(graph_->connect(video_->output(), input), S_OK);
    }
    void connectOutput() { EXPECT_EQ(graph_->connect(dshow::findPin(filter_, PINDIR_OUTPUT), sink_->input()), S_OK); }
    HRESULT connectSubtitles(const CMediaType& type) {
        return graph_->connect(subtitles_->output(), filter_->GetPin(2), &type);
    }

private:
    std::unique_ptr<dshow::FilterGraph> graph_ = std::make_unique<dshow::FilterGraph>();
    CDecoderFilter* filter_ = nullptr;
    dshow::PushSource* video_ = nullptr;
    dshow::PushSource* subtitles_ = nullptr;
    dshow::SampleSink* sink_ = nullptr;
    HRESULT subtitleConnection_ = E_UNEXPECTED;
};

// Whether `work` ends within ten seconds. A push that waits longer waits for a buffer that the filter holds; a stop of
// the graph lets it go, so that the test fails with a message in place of waiting for ever.
template <class Result>
bool endsSoon(std::future<Result>& work, SubtitleGraph& graph) {
    if (work.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
    graph.graph().stop();
    work.wait();
    return false;
}

// A filter outside a graph, made with no settings in the registry.
struct BareFilter {
    BareFilter() {
        posix::clearRegistry();
        HRESULT result = S_OK;
        filter = new CDecoderFilter(nullptr, &result);
        filter->NonDelegatingAddRef();
    }
    BareFilter(const BareFilter&) = delete;
    BareFilter& operator=(const BareFilter&) = delete;
    ~BareFilter() { filter->NonDelegatingRelease(); }

    CDecoderFilter* filter = nullptr;
};

// A subtitle stream that ends, is flushed and starts a segment before the film does: the renderer hears none of
// it, the pictures keep coming, the flush empties the queue, and the pictures' times still count from the video's
// segment. The video's own notifications go downstream.
TEST(SubtitleInput, KeepsItsStreamsNotificationsFromTheVideo) {
    SubtitleGraph graph(host::subtitleInputType());
    ASSERT_EQ(graph.subtitleConnection(), S_OK);
    ASSERT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
    EXPECT_EQ(graph.subtitles().endOfStream(), S_OK);
    ASSERT_EQ(graph.video().push(chunk(rawPicture(), 0)), S_OK);
    EXPECT_TRUE(graph.lastPicture() != rawPicture()) << "the subtitle queued before the end is drawn";

    EXPECT_EQ(graph.subtitles().beginFlush(), S_OK);
    EXPECT_EQ(graph.subtitles().endFlush(), S_OK);
    ASSERT_EQ(graph.video().push(chunk(rawPicture(), kFrame)), S_OK);
    EXPECT_TRUE(graph.lastPicture() == rawPicture()) << "the flush emptied the queue";

    // Were the times to count from 5 s, the packet would lie before the picture and be dropped.
    EXPECT_EQ(graph.subtitles().newSegment(5 * kSecond, 10 * kSecond), S_OK);
    ASSERT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
    ASSERT_EQ(graph.video().push(chunk(rawPicture(), 2 * kFrame)), S_OK);
    EXPECT_TRUE(graph.lastPicture() != rawPicture()) << "drawn at 80 ms of the video's segment";

    EXPECT_EQ(graph.sink().samples().size(), 3u);
    EXPECT_EQ(graph.sink().endOfStreams(), 0);
    EXPECT_EQ(graph.sink().beginFlushes(), 0);
    EXPECT_EQ(graph.sink().endFlushes(), 0);
    EXPECT_TRUE(graph.sink().segments().empty());

    EXPECT_EQ(graph.video().newSegment(0, 10 * kSecond), S_OK);
    EXPECT_EQ(graph.video().beginFlush(), S_OK);
    EXPECT_EQ(graph.video().endFlush(), S_OK);
    EXPECT_EQ(graph.video().endOfStream(), S_OK);
    EXPECT_EQ(graph.sink().segments().size(), 1u);
    EXPECT_EQ(graph.sink().beginFlushes(), 1);
    EXPECT_EQ(graph.sink().endFlushes(), 1);
    EXPECT_EQ(graph.sink().endOfStreams(), 1);
}

// QMSB types that are not whole: the subtitle pin refuses them, and the video's codec and type are untouched. The
// headers have the video's size, as a codec's would.
TEST(SubtitleInput, RefusesATypeThatIsNotWholeAndLeavesTheVideoAlone) {
    const auto withHeaderCode = [](uint32_t code) {
        CMediaType type = host::subtitleInputType();
        BITMAPINFOHEADER* header = findBitmapHeader(type);
        header->biCompression = code;
        header->biWidth = kWidth;
        header->biHeight = kHeight;
        return type;
    };
    const GUID subtype = fourCCSubtype(fourCCFromString("QMSB"));
    CMediaType noFormat;
    noFormat.SetType(&MEDIATYPE_Video);
    noFormat.SetSubtype(&subtype);
    // Of a major type of its own making: the subtype's GUID.
    CMediaType notVideo = host::subtitleInputType();
    notVideo.SetType(&subtype);
    const struct {
        const char* name;
        CMediaType type;
    } kCases[] = {
        {"a video code in the header", withHeaderCode(fourCCFromString("QM50"))},
        {"no code in the header", withHeaderCode(0)},
        {"no header", noFormat},
        {"not video", notVideo},
    };
    for (const auto& [name, type] : kCases) {
        SCOPED_TRACE(name);
        SubtitleGraph graph(type);
        EXPECT_TRUE(FAILED(graph.subtitleConnection())) << std::hex << graph.subtitleConnection();
        ASSERT_EQ(graph.video().push(chunk(rawPicture(), 0)), S_OK);
        EXPECT_TRUE(graph.lastPicture() == rawPicture());
    }
    // Both spellings of the code are taken, in the subtype and in the header alike.
    SubtitleGraph lower(withHeaderCode(fourCCFromString("qmsb")));
    EXPECT_EQ(lower.subtitleConnection(), S_OK);
}

// The video input has no codec for subtitles: a QMSB type there is refused, not taken without one.
TEST(SubtitleInput, IsNoTypeOfTheVideoInput) {
    const BareFilter bare;
    CDecoderFilter* filter = bare.filter;
    CMediaType subtitles = host::subtitleInputType();
    findBitmapHeader(subtitles)->biWidth = kWidth;
    findBitmapHeader(subtitles)->biHeight = kHeight;
    EXPECT_EQ(filter->CheckInputType(&subtitles), S_OK);
    EXPECT_EQ(filter->SetMediaType(PINDIR_INPUT, &subtitles), E_FAIL);
}

// A packet that passed the pin's checks before a flush began and reaches the queue after it is not kept past the
// flush. The allocator has one buffer: it hands it out again only when nobody holds it.
TEST(SubtitleInput, KeepsNoPacketThatComesDuringItsFlush) {
    const BareFilter bare;
    CDecoderFilter* filter = bare.filter;
    ASSERT_EQ(filter->Pause(), S_OK);
    CCritSec lock;
    SubtitleInput subtitles(filter, &lock);
    IMemAllocator* allocator = nullptr;
    ASSERT_EQ(CreateMemoryAllocator(&allocator), S_OK);
    ALLOCATOR_PROPERTIES request{1, 64, 1, 0}, actual{};
    ASSERT_EQ(allocator->SetProperties(&request, &actual), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    const auto take = [allocator] {
        IMediaSample* sample = nullptr;
        return allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT) == S_OK ? sample : nullptr;
    };

    subtitles.beginFlush();
    IMediaSample* sample = take();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(subtitles.queue(sample), S_FALSE);
    sample->Release();
    subtitles.endFlush();
    sample = take();
    ASSERT_NE(sample, nullptr) << "the flushed queue kept the packet";
    EXPECT_EQ(subtitles.queue(sample), S_OK);
    sample->Release();
    EXPECT_EQ(take(), nullptr) << "queued after the flush, it is kept";
    subtitles.clear();
    sample = take();
    EXPECT_NE(sample, nullptr);
    if (sample != nullptr) sample->Release();

    allocator->Decommit();
    allocator->Release();
    filter->Stop();
}

// A source that sends its subtitles ahead of the pictures, and takes the buffers that the pin asks for, sends a minute
// and a half of them, at one line every three seconds, before it waits for the pictures to catch up; the first is
// drawn in its interval.
TEST(SubtitleInput, LetsASourceSendSubtitlesWellAhead) {
    constexpr long kAhead = 32;
    SubtitleGraph graph(host::subtitleInputType());
    ASSERT_EQ(graph.subtitleConnection(), S_OK);
    std::future<bool> ahead = std::async(std::launch::async, [&graph] {
        const Bytes packet = subtitlePacket(kWidth, kHeight, "[00:00:10.000-00:00:12.000]");
        bool delivered = true;
        for (long i = 0; i < kAhead; ++i) delivered &= graph.subtitles().push(chunk(packet)) == S_OK;
        return delivered;
    });
    ASSERT_TRUE(endsSoon(ahead, graph)) << "the source waits for a buffer that the queue holds";
    EXPECT_TRUE(ahead.get());
    EXPECT_FALSE(graph.drawnAt(9 * kSecond));
    EXPECT_TRUE(graph.drawnAt(10 * kSecond));
}

// What the subtitle stream left before a stop does not hold back the packets sent after the next run: a flush that
// the stop ended, a packet sent ahead of pictures that never came, a sample of a type that the pin refused. So too
// when the filter had no output connected before the stop, and so passed no picture.
TEST(SubtitleInput, StartsAfreshAfterAStop) {
    const struct {
        const char* name;
        void (*before)(SubtitleGraph& graph);
    } kCases[] = {
        {"a flush",
         [](SubtitleGraph& graph) {
             EXPECT_EQ(graph.subtitles().beginFlush(), S_OK);
             EXPECT_EQ(graph.subtitles().endOfStream(), S_OK) << "the end of a flushed stream, taken";
         }},
        {"a packet ahead",
         [](SubtitleGraph& graph) {
             EXPECT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight, "[00:00:10.000-00:00:12.000]"))),
                       S_OK);
         }},
        {"a refused type",
         [](SubtitleGraph& graph) {
             const CMediaType video = host::videoInputType(kRaw, kWidth, kHeight, kFrame);
             dshow::Chunk refused = chunk(subtitlePacket(kWidth, kHeight));
             refused.type = &video;
             EXPECT_EQ(graph.subtitles().push(refused), VFW_E_INVALIDMEDIATYPE);
             EXPECT_EQ(graph.graph().count(EC_ERRORABORT), 1) << "the graph hears of the refused type";
         }},
    };
    for (const auto& [name, before] : kCases) {
        for (bool withOutput : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (withOutput ? "" : ", no output before the stop"));
            SubtitleGraph graph(host::subtitleInputType(), withOutput);
            ASSERT_EQ(graph.subtitleConnection(), S_OK);
            before(graph);
            ASSERT_EQ(graph.graph().stop(), S_OK);
            if (!withOutput) graph.connectOutput();
            ASSERT_EQ(graph.graph().run(), S_OK);
            ASSERT_EQ(graph.video().newSegment(0, 10 * kSecond), S_OK);
            EXPECT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
            EXPECT_TRUE(graph.drawnAt(0));
        }
    }
}

// The pictures' times count from the segment of the video stream that is connected: a new connection starts at 0
// until its source says otherwise.
TEST(SubtitleInput, CountsThePicturesTimesFromTheConnectedVideosSegment) {
    SubtitleGraph graph(host::subtitleInputType());
    ASSERT_EQ(graph.subtitleConnection(), S_OK);
    ASSERT_EQ(graph.video().newSegment(5 * kSecond, 10 * kSecond), S_OK);
    ASSERT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
    EXPECT_FALSE(graph.drawnAt(0)) << "at 5 s of the stream, after the packet's end";
    ASSERT_EQ(graph.graph().stop(), S_OK);
    graph.reconnectVideo();
    ASSERT_EQ(graph.graph().run(), S_OK);
    ASSERT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
    EXPECT_TRUE(graph.drawnAt(0));
}

// The packets of a subtitle stream go with its connection: none is drawn once it is gone, and the packets of the
// next connection are drawn.
TEST(SubtitleInput, LetsGoOfItsPacketsWithItsConnection) {
    SubtitleGraph graph(host::subtitleInputType());
    ASSERT_EQ(graph.subtitleConnection(), S_OK);
    ASSERT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
    ASSERT_EQ(graph.graph().stop(), S_OK);
    graph.disconnectSubtitles();
    ASSERT_EQ(graph.graph().run(), S_OK);
    EXPECT_FALSE(graph.drawnAt(0)) << "drawn with no subtitle stream connected";

    ASSERT_EQ(graph.graph().stop(), S_OK);
    ASSERT_EQ(graph.connectSubtitles(host::subtitleInputType()), S_OK);
    ASSERT_EQ(graph.graph().run(), S_OK);
    ASSERT_EQ(graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))), S_OK);
    EXPECT_TRUE(graph.drawnAt(kFrame));
}

// The shape of every graph: one thread pushes pictures, another subtitles, and a third changes the graph's state,
// flushes both streams and advances the subtitles, as a player and its application do. Under the thread sanitizer
// this is the test of the filter's and the base classes' locks; after it the filter plays on as before.
TEST(SubtitleInput, TakesPicturesAndSubtitlesWhileAnotherThreadChangesItsState) {
    SubtitleGraph graph(host::subtitleInputType());
    ASSERT_EQ(graph.subtitleConnection(), S_OK);
    ISubtitleControl* control = nullptr;
    ASSERT_EQ(graph.filter().QueryInterface(IID_ISubtitleControl, reinterpret_cast<void**>(&control)), S_OK);
    std::atomic<bool> done = false;
    // The answers are those of whatever state the graph is in; what counts is that each push comes back.
    std::future<void> video = std::async(std::launch::async, [&] {
        for (int i = 0; !done; ++i) {
            if (i % 75 == 0) graph.video().newSegment(0, 3 * kSecond);
            if (graph.video().push(chunk(rawPicture(), (i % 75) * kFrame)) != S_OK) std::this_thread::yield();
            if (i % 75 == 74) graph.video().endOfStream();
        }
    });
    std::future<void> subtitles = std::async(std::launch::async, [&] {
        for (int i = 0; !done; ++i) {
            if (graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))) != S_OK) std::this_thread::yield();
            if (i % 10 == 9) graph.subtitles().endOfStream(), graph.subtitles().newSegment(0, 3 * kSecond);
        }
    });
    dshow::FilterGraph& states = graph.graph();
    for (int round = 0; round < 240; ++round) {
        switch (round % 6) {
            case 0: states.pause(); break;
            case 1: states.run(); break;
            case 2: graph.video().beginFlush(), graph.video().endFlush(); break;
            case 3: graph.subtitles().beginFlush(), control->NextSubtitle(), graph.subtitles().endFlush(); break;
            case 4: control->ClearSubtitles(); break;
            case 5: states.stop(), states.run(); break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    done = true;
    states.stop();  // lets a push that waits for a buffer go
    control->Release();
    ASSERT_TRUE(endsSoon(video, graph)) << "a picture's push waits after the stop";
    ASSERT_TRUE(endsSoon(subtitles, graph)) << "a subtitle's push waits after the stop";
    EXPECT_GT(graph.sink().samples().size(), 0u);

    ASSERT_EQ(states.run(), S_OK);
    ASSERT_EQ(graph.video().newSegment(0, 10 * kSecond), S_OK);
    std::future<HRESULT> push = std::async(
        std::launch::async, [&graph] { return graph.subtitles().push(chunk(subtitlePacket(kWidth, kHeight))); });
    ASSERT_TRUE(endsSoon(push, graph)) << "the stop left the source's buffers in the queue";
    ASSERT_EQ(push.get(), S_OK);
    EXPECT_TRUE(graph.drawnAt(0));
}

// A graph is saved by its pins' ids and restored through FindPin: each of the three pins has its own.
TEST(SubtitleInput, HasAPinIdOfItsOwn) {
    const BareFilter bare;
    CDecoderFilter* filter = bare.filter;
    std::set<std::wstring> ids;
    for (int i = 0; i < filter->GetPinCount(); ++i) {
        CBasePin* pin = filter->GetPin(i);
        LPWSTR id = nullptr;
        ASSERT_EQ(pin->QueryId(&id), S_OK);
        ids.insert(id);
        IPin* found = nullptr;
        EXPECT_EQ(filter->FindPin(id, &found), S_OK);
        EXPECT_EQ(found, static_cast<IPin*>(pin)) << i;
        if (found != nullptr) found->Release();
        CoTaskMemFree(id);
    }
    EXPECT_EQ(ids.size(), 3u);
}

}  // namespace
}  // namespace qumo::filter
