// A sink filter, a renderer in miniature: it accepts the media types that a rule allows, offers a list of preferred
// types first, and keeps a copy of every sample it receives with its times, flags and attached type, and a count of
// the stream's notifications. It can play the renderer's part in quality control and in a downstream type change:
// a type given to attachToNextBuffer rides on the next buffer that its allocator hands out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dshow/base_filter.h"
#include "platform/dshow/media_type.h"
#include "platform/dshow/windows_types.h"

namespace qumo::dshow {

struct ReceivedSample {
    std::vector<std::uint8_t> bytes;
    long capacity;  // the size of the sample's buffer
    bool timed;
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    bool syncPoint;
    bool preroll;
    bool discontinuity;
    std::shared_ptr<CMediaType> type;  // the type that came with the sample, or null
};

struct Segment {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    double rate;
};

class SampleSink final : public CBaseFilter {
public:
    using Rule = std::function<bool(const CMediaType&)>;

    // A new sink with one reference; null when out of memory. With no rule every type is accepted.
    static SampleSink* create(Rule accepts = nullptr, std::vector<CMediaType> preferred = {});
    // A rule that accepts video of these subtypes.
    static Rule videoSubtypes(std::vector<GUID> subtypes);

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    IPin* input();

    std::vector<ReceivedSample> samples();
    // Without copying them all: how many there are, and the bytes of the last (none when there is none).
    int sampleCount();
    std::vector<std::uint8_t> lastBytes();
    int endOfStreams();
    int beginFlushes();
    int endFlushes();
    std::vector<Segment> segments();
    // The type of the connection, as changed by the samples received.
    CMediaType connectionType();

    // Tells the filter upstream how late the last picture was, as a renderer does.
    HRESULT sendQuality(REFERENCE_TIME late, REFERENCE_TIME timestamp = 0);
    void attachToNextBuffer(const AM_MEDIA_TYPE& type);

private:
    class InputPin;
    class Allocator;
    SampleSink(Rule accepts, std::vector<CMediaType> preferred);
    ~SampleSink() override;

    CCritSec lock_;
    Rule accepts_;
    std::vector<CMediaType> preferred_;
    InputPin* pin_ = nullptr;
    std::mutex recordsMutex_;
    std::vector<ReceivedSample> samples_;
    int endOfStreams_ = 0;
    int beginFlushes_ = 0;
    int endFlushes_ = 0;
    std::vector<Segment> segments_;
    std::shared_ptr<CMediaType> pendingType_;
};

}  // namespace qumo::dshow
