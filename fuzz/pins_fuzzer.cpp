// The filter's two input pins, driven through steps on a graph of a video source and a subtitle source into the
// filter and a sink. After every step the answers, and what reached the sink, are held against a small model of what
// the base classes and the subtitle queue promise.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "filter/decoder_filter.h"
#include "filter/media_types.h"
#include "filter_graph.h"
#include "fuzzer.h"
#include "pin_script.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"
#include "platform/posix/runtime.h"

namespace qumo::fuzz::pins {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr REFERENCE_TIME kFrame = 400'000;  // 25 pictures a second, in 100 ns
constexpr int kFrameMilliseconds = 40;
// Far beyond every picture that a run can push.
constexpr REFERENCE_TIME kSegmentEnd = kFrame << 20;
constexpr long kVideoBuffer = 1 << 16;
constexpr long kSubtitleBuffer = 256;
// The packets that a source sending its subtitles ahead of the pictures needs buffers for: a minute and a half, at one
// line every three seconds.
constexpr long kSubtitlesAhead = 32;
constexpr int kMaxPinSteps = 256;
constexpr int kHeaderBytes = 59;
// Red, palette entry 1 of every packet, as luma: 16 + 219/256 of 0.299 of 255, truncated.
constexpr uint8_t kRedLuma = 81;
// The pictures' luma runs from 16 to 65, so that it is never the subtitle's.
constexpr int kLumaSpan = 50;

// The state that the graph should be in, and what should have reached the sink.
struct Model {
    struct Packet {
        int64_t start;  // in 100 us, as the packet's text gives them
        int64_t end;
        bool parsable;
    };
    enum class State { Stopped, Paused, Running } state = State::Stopped;
    bool videoFlushing = false, videoError = false;
    bool subtitleConnected = false, subtitleFlushing = false, subtitleError = false;
    REFERENCE_TIME segmentStart = 0;
    std::deque<Packet> queue;
    int delivered = 0, endOfStreams = 0, beginFlushes = 0, endFlushes = 0, segments = 0, aborts = 0;

    bool stopped() const { return state == State::Stopped; }
    // What the base input pin's checks answer, for a stream whose source pushes from a committed allocator only.
    HRESULT videoAnswer() const { return answer(videoFlushing, videoError); }
    HRESULT subtitleAnswer() const { return answer(subtitleFlushing, subtitleError); }
    HRESULT answer(bool flushing, bool error) const {
        if (stopped()) return VFW_E_NOT_COMMITTED;
        if (flushing) return S_FALSE;
        return error ? VFW_E_RUNTIME_ERROR : S_OK;
    }
    // Whether the head of the queue is drawn over a picture of these times, advancing the queue as the overlay does:
    // a packet that cannot be read, or whose interval has passed, goes, one a picture.
    bool draws(bool timed, REFERENCE_TIME start, REFERENCE_TIME stop) {
        if (queue.empty()) return false;
        if (!queue.front().parsable) {
            queue.pop_front();
            return false;
        }
        if (!timed) return false;
        const int64_t frameStart = (start + segmentStart) / 1000, frameEnd = (stop + segmentStart) / 1000;
        if (queue.front().start > frameEnd) return false;
        if (frameStart > queue.front().end) {
            queue.pop_front();
            return false;
        }
        return true;
    }
};

// "[hh:mm:ss.mmm-hh:mm:ss.mmm]", 27 characters.
void writeInterval(Bytes& packet, int64_t startMs, int64_t endMs) {
    const auto split = [](int64_t ms, int parts[4]) {
        parts[3] = static_cast<int>(ms % 1000), parts[2] = static_cast<int>(ms / 1000 % 60);
        parts[1] = static_cast<int>(ms / 60'000 % 60), parts[0] = static_cast<int>(ms / 3'600'000 % 100);
    };
    int s[4], e[4];
    split(startMs, s);
    split(endMs, e);
    char text[32];
    std::snprintf(text, sizeof text, "[%02d:%02d:%02d.%03d-%02d:%02d:%02d.%03d]", s[0], s[1], s[2], s[3], e[0], e[1],
                  e[2], e[3]);
    std::copy(text, text + 27, packet.begin());
}

// 4 x 2 red pixels at the top left of a frame of the picture's size.
Bytes subtitlePacket(int width, int height, int64_t startMs, int64_t endMs) {
    Bytes packet(kHeaderBytes + 4);
    writeInterval(packet, startMs, endMs);
    packet[27] = 4;
    packet[29] = 2;
    packet[42] = 255;
    for (int i = 0; i < 4; ++i) packet[51 + i] = static_cast<uint8_t>(width >> 8 * i);
    for (int i = 0; i < 4; ++i) packet[55 + i] = static_cast<uint8_t>(height >> 8 * i);
    std::fill(packet.begin() + kHeaderBytes, packet.end(), 0x11);
    return packet;
}

Bytes planarPicture(int width, int height) {
    Bytes picture(static_cast<size_t>(width) * height * 3 / 2, 128);
    for (int i = 0; i < width * height; ++i) picture[i] = static_cast<uint8_t>(16 + i % kLumaSpan);
    return picture;
}

class PinGraph {
public:
    explicit PinGraph(Graph setup) : kind_(static_cast<Video>(setup.video % static_cast<int>(Video::Count))) {
        // Even sides of 16 to 62 samples, so that the chroma planes are whole.
        width_ = 16 + 2 * (setup.width % 24);
        height_ = 16 + 2 * (setup.height % 24);
        posix::clearRegistry();
        HRESULT result = S_OK;
        filter_ = new filter::CDecoderFilter(nullptr, &result);
        filter_->NonDelegatingAddRef();
        video_ = dshow::PushSource::create(videoType(width_), kVideoBuffer);
        subtitles_ = dshow::PushSource::create(subtitleType_, kSubtitleBuffer);
        static const GUID* const kOutputs[] = {&MEDIASUBTYPE_YV12,  &MEDIASUBTYPE_YUY2,  &MEDIASUBTYPE_UYVY,
                                               &MEDIASUBTYPE_RGB32, &MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_RGB565,
                                               &MEDIASUBTYPE_RGB555};
        const GUID& output = *kOutputs[setup.subtitles / 2 % std::size(kOutputs)];
        planarOutput_ = output == MEDIASUBTYPE_YV12;
        sameSizeOutput_ = !planarOutput_ && output != MEDIASUBTYPE_YUY2;
        sink_ = dshow::SampleSink::create(dshow::SampleSink::videoSubtypes({output}));
        graph_->add(video_, L"Video");
        graph_->add(subtitles_, L"Subtitles");
        graph_->add(filter_, L"Decoder");
        graph_->add(sink_, L"Sink");
        require(graph_->connect(video_->output(), dshow::findPin(filter_, PINDIR_INPUT, 0)) == S_OK, "video connects");
        // UYVY is offered in the extended YUV mode.
        if (output == MEDIASUBTYPE_UYVY) settings()->SetYuvExtendedMode(1);
        require(graph_->connect(dshow::findPin(filter_, PINDIR_OUTPUT), sink_->input()) == S_OK, "the output connects");
        if (setup.subtitles % 2 == 1) reconnect();
    }
    PinGraph(const PinGraph&) = delete;
    PinGraph& operator=(const PinGraph&) = delete;

    // Nothing is held once the filter is gone: every buffer of every subtitle connection can be had again.
    ~PinGraph() {
        graph_.reset();
        sink_->Release();
        subtitles_->Release();
        video_->Release();
        require(filter_->NonDelegatingRelease() == 0, "the filter goes with its last reference");
        for (IMemAllocator* allocator : allocators_) {
            ALLOCATOR_PROPERTIES properties{};
            allocator->GetProperties(&properties);
            allocator->Commit();
            std::vector<IMediaSample*> samples;
            for (long i = 0; i < properties.cBuffers; ++i) {
                IMediaSample* sample = nullptr;
                require(allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT) == S_OK,
                        "no subtitle sample is held after the filter is gone");
                samples.push_back(sample);
            }
            for (IMediaSample* sample : samples) sample->Release();
            allocator->Decommit();
            allocator->Release();
        }
    }

    void step(Step step, StepRecord record, Input chunk) {
        switch (step) {
            case Step::Run: changeState(Model::State::Running); break;
            case Step::Pause: changeState(Model::State::Paused); break;
            case Step::Stop: changeState(Model::State::Stopped); break;
            case Step::VideoBeginFlush:
                require(video_->beginFlush() == S_OK, "a video flush begins");
                model_.videoFlushing = true;
                model_.queue.clear();
                ++model_.beginFlushes;
                break;
            case Step::VideoEndFlush:
                require(video_->endFlush() == S_OK, "a video flush ends");
                model_.videoFlushing = model_.videoError = false;
                ++model_.endFlushes;
                break;
            case Step::VideoEndOfStream: videoEndOfStream(); break;
            case Step::VideoNewSegment:
                require(video_->newSegment(record.a * kFrame, kSegmentEnd) == S_OK, "a video segment starts");
                model_.segmentStart = record.a * kFrame;
                ++model_.segments;
                // The source counts its pictures' times from the new segment, as after a seek.
                nextPicture_ = 0;
                break;
            case Step::SubtitleBeginFlush:
            case Step::SubtitleEndFlush:
            case Step::SubtitleEndOfStream:
            case Step::SubtitleNewSegment: subtitleNotification(step); break;
            case Step::Picture: picture(record, chunk); break;
            case Step::RefusedPicture: refusedPicture(); break;
            case Step::Subtitle: subtitle(record); break;
            case Step::RefusedSubtitle: refusedSubtitle(); break;
            case Step::Disconnect: disconnect(); break;
            case Step::Reconnect: reconnect(); break;
            case Step::Setting: setting(record); break;
            case Step::NextSubtitle:
                require(control()->NextSubtitle() == S_OK, "NextSubtitle answers S_OK");
                if (!model_.queue.empty()) model_.queue.pop_front();
                break;
            case Step::ClearSubtitles:
                require(control()->ClearSubtitles() == S_OK, "ClearSubtitles answers S_OK");
                model_.queue.clear();
                break;
            case Step::LateSample: lateSample(record.b % 2 == 1); break;
            case Step::Count: break;
        }
        checkSink();
    }

private:
    CMediaType videoType(int width) const {
        static constexpr uint32_t kCodes[] = {QUMO_FOURCC('Y', 'V', '1', '2'), QUMO_FOURCC('Q', 'Y', 'U', 'V'),
                                              QUMO_FOURCC('Q', 'M', '5', '0')};
        return host::videoInputType(kCodes[static_cast<int>(kind_)], width, height_, kFrame);
    }

    void changeState(Model::State state) {
        const HRESULT result = state == Model::State::Running  ? graph_->run()
                               : state == Model::State::Paused ? graph_->pause()
                                                               : graph_->stop();
        require(result == S_OK, "the filter changes state");
        if (state == Model::State::Stopped && !model_.stopped()) {
            // The pins' flushes and errors end; the packets of the stream that stops go with the samples they hold.
            model_.videoFlushing = model_.videoError = false;
            if (model_.subtitleConnected) model_.subtitleFlushing = model_.subtitleError = false;
            model_.queue.clear();
        }
        model_.state = state;
    }

    void videoEndOfStream() {
        HRESULT expected = model_.videoAnswer();
        if (expected == VFW_E_NOT_COMMITTED) expected = VFW_E_WRONG_STATE;
        require(video_->endOfStream() == expected, "the video's end of stream is answered as the base pin answers");
        if (expected == S_OK) ++model_.endOfStreams;
    }

    void subtitleNotification(Step step) {
        HRESULT result = E_UNEXPECTED;
        HRESULT expected = model_.subtitleConnected ? S_OK : VFW_E_NOT_CONNECTED;
        switch (step) {
            case Step::SubtitleBeginFlush: result = subtitles_->beginFlush(); break;
            case Step::SubtitleEndFlush: result = subtitles_->endFlush(); break;
            case Step::SubtitleNewSegment: result = subtitles_->newSegment(kFrame, kSegmentEnd); break;
            default:
                result = subtitles_->endOfStream();
                // A flush answers S_OK: the end of a stream that is flushed is no error.
                if (expected == S_OK && model_.stopped()) expected = VFW_E_WRONG_STATE;
                if (expected == S_OK && !model_.subtitleFlushing && model_.subtitleError)
                    expected = VFW_E_RUNTIME_ERROR;
                break;
        }
        require(result == expected, "the subtitle stream's notification is answered as the base pin answers");
        if (expected != S_OK) return;
        if (step == Step::SubtitleBeginFlush) {
            model_.subtitleFlushing = true;
            model_.queue.clear();
        }
        if (step == Step::SubtitleEndFlush) model_.subtitleFlushing = model_.subtitleError = false;
    }

    void picture(StepRecord record, Input chunk) {
        dshow::Chunk sample;
        const bool timed = record.a != 0;
        if (timed) {
            nextPicture_ = std::max<int64_t>(0, nextPicture_ + record.a - 1);
            sample.start = nextPicture_ * kFrame;
            sample.stop = sample.start + kFrame;
            ++nextPicture_;
        }
        sample.preroll = (record.b & kPreroll) != 0;
        sample.discontinuity = (record.b & kDiscontinuity) != 0;
        sample.syncPoint = (record.b & kNotSyncPoint) == 0;
        const bool otherSize = (record.b & kOtherSize) != 0;
        // Wider by an even 2 to 16 samples, so that the chroma planes stay whole.
        const int width = otherSize ? width_ + 2 * (1 + record.c % 8) : width_;
        const CMediaType type = videoType(width);
        if (otherSize || (record.b & kSameType) != 0) sample.type = &type;
        if (kind_ == Video::Mpeg4) {
            sample.bytes.assign(chunk.begin(), chunk.begin() + std::min<size_t>(chunk.size(), kVideoBuffer));
        } else {
            sample.bytes = planarPicture(width, height_);
        }
        // An output other than YV12 and YUY2 keeps the input's size: a change to another is refused.
        const HRESULT expected = otherSize && sameSizeOutput_ ? refuseVideoType() : model_.videoAnswer();
        const int before = sink_->sampleCount();
        require(video_->push(sample) == expected, "a picture is answered as the base classes answer");
        if (expected != S_OK || sample.preroll) return;
        // Only a sample that holds a picture is delivered: a planar one always does, an MPEG-4 chunk may give none.
        if (kind_ == Video::Mpeg4 && sink_->sampleCount() == before) return;
        ++model_.delivered;
        const bool drawn = model_.draws(timed, sample.start, sample.stop);
        // Only a planar picture of the connection's own size passes through unchanged.
        if (kind_ == Video::Planar && planarOutput_ && !otherSize)
            require(drawn == subtitleDrawn(), "a subtitle is drawn in its interval");
    }

    // Whether the last picture carries the packet's red pixels.
    bool subtitleDrawn() {
        const Bytes picture = sink_->lastBytes();
        const CMediaType type = sink_->connectionType();
        const BITMAPINFOHEADER* header = filter::findBitmapHeader(type);
        require(header != nullptr, "the output has a bitmap header");
        const size_t stride = static_cast<size_t>(header->biWidth);
        require(picture.size() >= 2 * stride, "the picture holds its rows");
        for (size_t row = 0; row < 2; ++row) {
            for (size_t x = 0; x < 4; ++x) {
                if (picture[row * stride + x] != kRedLuma) return false;
            }
        }
        return true;
    }

    void refusedPicture() {
        dshow::Chunk sample;
        sample.bytes = planarPicture(width_, height_);
        const CMediaType refused = host::videoInputType(QUMO_FOURCC('Y', 'V', '1', '2'), -width_, height_, kFrame);
        sample.type = &refused;
        require(video_->push(sample) == refuseVideoType(),
                "a picture of a refused type is answered as the base pin answers");
    }

    // The answer to a picture of a type that the video input refuses.
    HRESULT refuseVideoType() {
        const HRESULT expected = model_.videoAnswer();
        if (expected != S_OK) return expected;
        // The base pin ends the stream, tells the graph and refuses what follows until a flush or a stop.
        model_.videoError = true;
        ++model_.endOfStreams;
        ++model_.aborts;
        return VFW_E_INVALIDMEDIATYPE;
    }

    void subtitle(StepRecord record) {
        if (!subtitleBufferFree()) return;
        const int64_t start = std::max<int64_t>(0, nextPicture_ + record.a) * kFrameMilliseconds;
        const int64_t end = start + int64_t{record.b} * kFrameMilliseconds;
        dshow::Chunk sample;
        sample.bytes = subtitlePacket(width_, height_, start, end);
        const bool truncated = (record.c & kTruncated) != 0;
        if (truncated) sample.bytes.resize((record.c >> 2) % kHeaderBytes);
        if ((record.c & kSubtitleType) != 0) sample.type = &subtitleType_;
        const HRESULT expected = model_.subtitleConnected ? model_.subtitleAnswer() : VFW_E_NO_ALLOCATOR;
        require(subtitles_->push(sample) == expected, "a subtitle is answered as the base pin answers");
        if (expected == S_OK) model_.queue.push_back({start * 10, end * 10, !truncated});
    }

    void refusedSubtitle() {
        if (!subtitleBufferFree()) return;
        dshow::Chunk sample;
        sample.bytes = subtitlePacket(width_, height_, 0, 0);
        const CMediaType refused = videoType(width_);
        sample.type = &refused;
        HRESULT expected = model_.subtitleConnected ? model_.subtitleAnswer() : VFW_E_NO_ALLOCATOR;
        if (expected == S_OK) {
            expected = VFW_E_INVALIDMEDIATYPE;
            model_.subtitleError = true;
            ++model_.aborts;
        }
        require(subtitles_->push(sample) == expected,
                "a subtitle of a refused type is answered as the base pin answers");
    }

    // A source waits for a buffer; here a push that would wait is left out. The filter holds a buffer for each packet
    // that it queues and for no other.
    bool subtitleBufferFree() {
        if (!model_.subtitleConnected || model_.stopped()) return true;
        IMemAllocator* allocator = subtitleAllocator();
        IMediaSample* sample = nullptr;
        if (allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT) == S_OK) {
            sample->Release();
            return true;
        }
        ALLOCATOR_PROPERTIES properties{};
        allocator->GetProperties(&properties);
        require(model_.queue.size() >= static_cast<size_t>(properties.cBuffers),
                "the filter holds only what it queues");
        return false;
    }

    IMemAllocator* subtitleAllocator() {
        IMemInputPin* pin = nullptr;
        require(filter_->GetPin(2)->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&pin)) == S_OK,
                "the subtitle pin takes samples");
        IMemAllocator* allocator = nullptr;
        require(pin->GetAllocator(&allocator) == S_OK, "the subtitle pin has an allocator");
        pin->Release();
        if (std::find(allocators_.begin(), allocators_.end(), allocator) != allocators_.end()) {
            allocator->Release();
        } else {
            allocators_.push_back(allocator);
        }
        return allocator;
    }

    // A source's thread that took its buffer before the graph stopped and delivers it after: the stopped filter refuses
    // it and keeps nothing of it.
    void lateSample(bool packet) {
        if (model_.stopped() || (packet && !model_.subtitleConnected)) return;
        IMemInputPin* pin = nullptr;
        require(
            filter_->GetPin(packet ? 2 : 0)->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&pin)) == S_OK,
            "an input pin takes samples");
        IMemAllocator* allocator = nullptr;
        require(pin->GetAllocator(&allocator) == S_OK, "an input pin has an allocator");
        IMediaSample* sample = nullptr;
        if (allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT) == S_OK) {
            const Bytes bytes = packet ? subtitlePacket(width_, height_, 0, 1000) : planarPicture(width_, height_);
            BYTE* data = nullptr;
            sample->GetPointer(&data);
            const size_t size = std::min<size_t>(bytes.size(), static_cast<size_t>(sample->GetSize()));
            std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), data);
            sample->SetActualDataLength(static_cast<long>(size));
            REFERENCE_TIME start = 0, stop = kFrame;
            sample->SetTime(&start, &stop);
            changeState(Model::State::Stopped);
            require(pin->Receive(sample) == VFW_E_WRONG_STATE, "a stopped filter refuses a sample");
            sample->Release();
        }
        allocator->Release();
        pin->Release();
    }

    void disconnect() {
        if (!model_.subtitleConnected) return;
        if (!model_.stopped()) {
            require(graph_->Disconnect(filter_->GetPin(2)) == VFW_E_NOT_STOPPED, "a pin disconnects only when stopped");
            return;
        }
        subtitleAllocator();
        require(graph_->Disconnect(filter_->GetPin(2)) == S_OK, "the subtitle pin disconnects");
        require(graph_->Disconnect(subtitles_->output()) == S_OK, "the subtitle source disconnects");
        model_.subtitleConnected = false;
        model_.queue.clear();
    }

    void reconnect() {
        if (model_.subtitleConnected) return;
        const HRESULT result = graph_->connect(subtitles_->output(), filter_->GetPin(2), &subtitleType_);
        require(result == (model_.stopped() ? S_OK : VFW_E_NOT_STOPPED), "the subtitle pin connects when stopped");
        if (result != S_OK) return;
        model_.subtitleConnected = true;
        // Enough that a source can send packets well ahead of the pictures before it waits for a buffer.
        ALLOCATOR_PROPERTIES properties{};
        subtitleAllocator()->GetProperties(&properties);
        require(properties.cBuffers >= kSubtitlesAhead, "the subtitle pin asks for enough buffers");
    }

    // Not counted: the object lives as long as the filter.
    IDecoderSettings* settings() {
        IDecoderSettings* settings = nullptr;
        require(filter_->NonDelegatingQueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings)) == S_OK,
                "the filter has settings");
        return settings;
    }

    void setting(StepRecord record) {
        IDecoderSettings* settings = this->settings();
        const int value = record.a;
        switch (record.b % 14) {
            case 0: settings->SetPostprocessing(value); break;
            case 1: settings->SetBrightness(value); break;
            case 2: settings->SetContrast(value); break;
            case 3: settings->SetSaturation(value); break;
            case 4: settings->SetWarmthFilter(value & 1); break;
            case 5: settings->SetWarmthStrength(value); break;
            case 6: settings->SetAspectRatio(value, record.c); break;
            case 7: settings->SetSmoothPlayback(value); break;
            case 8: settings->SetYuvExtendedMode(value & 1); break;
            case 9: settings->SetExtendedOverlayMode(value & 1); break;
            case 10: settings->SetPostprocessingWithIndicator(value, 0); break;
            case 11: settings->SetDisablePostprocessing(value & 1); break;
            case 12: settings->SetDeblockDeringLevels(value, record.c); break;
            default: settings->ResetPostprocessing(); break;
        }
    }

    ISubtitleControl* control() {
        ISubtitleControl* control = nullptr;
        require(filter_->NonDelegatingQueryInterface(IID_ISubtitleControl, reinterpret_cast<void**>(&control)) == S_OK,
                "the filter has a subtitle control");
        // The filter's own reference holds it.
        control->Release();
        return control;
    }

    // Only the video's notifications reach the sink, each once.
    void checkSink() {
        require(sink_->sampleCount() == model_.delivered, "each picture reaches the sink once");
        require(sink_->endOfStreams() == model_.endOfStreams, "only the video's end of stream reaches the sink");
        require(sink_->beginFlushes() == model_.beginFlushes, "only the video's flush reaches the sink");
        require(sink_->endFlushes() == model_.endFlushes, "only the video's flush ends at the sink");
        require(static_cast<int>(sink_->segments().size()) == model_.segments, "only the video's segments reach it");
        require(graph_->count(EC_ERRORABORT) == model_.aborts, "each refused type is reported once");
    }

    Video kind_;
    int width_ = 0, height_ = 0;
    bool planarOutput_ = true, sameSizeOutput_ = false;
    const CMediaType subtitleType_ = host::subtitleInputType();
    std::unique_ptr<dshow::FilterGraph> graph_ = std::make_unique<dshow::FilterGraph>();
    filter::CDecoderFilter* filter_ = nullptr;
    dshow::PushSource* video_ = nullptr;
    dshow::PushSource* subtitles_ = nullptr;
    dshow::SampleSink* sink_ = nullptr;
    std::vector<IMemAllocator*> allocators_;  // one reference to each that a subtitle connection used
    Model model_;
    int64_t nextPicture_ = 0;
};

}  // namespace

}  // namespace qumo::fuzz::pins

namespace qumo::fuzz {

void runInput(Input input) {
    using namespace pins;
    const auto setup = take<Graph>(input);
    PinGraph graph(setup);
    for (int count = 0; count < kMaxPinSteps && !input.empty(); ++count) {
        Input step = takeStep(input);
        const auto op = static_cast<Step>(take<uint8_t>(step) % static_cast<int>(Step::Count));
        const auto record = take<StepRecord>(step);
        graph.step(op, record, step);
    }
}

}  // namespace qumo::fuzz
