// The two ends of a graph around a decoder filter: a source that pushes the chunks of one video stream, and a sink
// that keeps the last picture that it was given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dshow/streams.h"

namespace qumo::host {

class ChunkSource final : public CBaseFilter {
public:
    // `type` is offered at connection; `bufferSize` is the largest chunk. A receiver that keeps samples, as the
    // filter keeps subtitles, needs more than one buffer.
    ChunkSource(const CMediaType& type, long bufferSize, long buffers = 1);

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    IPin* pin() { return &pin_; }

    struct Chunk {
        std::span<const uint8_t> bytes;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        bool syncPoint = true;
        bool preroll = false;
        bool discontinuity = false;
        const AM_MEDIA_TYPE* newType = nullptr;  // an upstream type change that the sample carries
    };
    // What the downstream pin's Receive answers.
    HRESULT deliver(const Chunk& chunk);
    HRESULT endOfStream() { return pin_.DeliverEndOfStream(); }
    HRESULT flush();
    HRESULT newSegment(REFERENCE_TIME start, REFERENCE_TIME stop) { return pin_.DeliverNewSegment(start, stop, 1.0); }

private:
    class Pin final : public CBaseOutputPin {
    public:
        Pin(ChunkSource* source, const CMediaType& type, long bufferSize, long buffers);
        HRESULT CheckMediaType(const CMediaType* type) override;
        HRESULT GetMediaType(int position, CMediaType* type) override;
        HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    private:
        CMediaType type_;
        long bufferSize_;
        long buffers_;
    };

    CCritSec lock_;
    Pin pin_;
};

class PictureSink final : public CBaseFilter {
public:
    // Takes video of the subtypes given, and nothing else.
    explicit PictureSink(std::vector<GUID> subtypes);

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    IPin* pin() { return &pin_; }

    // The bytes of the last picture, as many as the connection's bitmap header holds.
    std::span<const uint8_t> picture() const { return picture_; }
    const CMediaType& connectionType() { return pin_.CurrentMediaType(); }
    int pictures() const { return pictures_; }
    // The type that the last sample carried, if any; and the times it carried.
    const CMediaType& lastSampleType() const { return lastSampleType_; }
    REFERENCE_TIME lastStart() const { return lastStart_; }

private:
    class Pin final : public CBaseInputPin {
    public:
        Pin(PictureSink* sink, std::vector<GUID> subtypes);
        HRESULT CheckMediaType(const CMediaType* type) override;
        STDMETHODIMP Receive(IMediaSample* sample) override;

    private:
        PictureSink* sink_;
        std::vector<GUID> subtypes_;
    };

    void keep(IMediaSample* sample);

    CCritSec lock_;
    Pin pin_;
    std::vector<uint8_t> picture_;
    int pictures_ = 0;
    CMediaType lastSampleType_;
    REFERENCE_TIME lastStart_ = 0;
};

// The type of a compressed video stream, as a splitter would give it.
CMediaType videoInputType(uint32_t fourCC, int width, int height, REFERENCE_TIME averageTimePerFrame);
// The type of QMSB subtitles.
CMediaType subtitleInputType();

// A source, the decoder filter of a module, and a sink, connected and running. Throws std::runtime_error where the
// module, the filter or a connection fails.
class FilterGraph {
public:
    struct Setup {
        std::string module;  // the path of the filter module
        CMediaType input;
        std::vector<GUID> outputSubtypes;                 // that the sink takes, the first that the filter offers wins
        std::function<void(IUnknown& filter)> configure;  // before the output connects
        bool subtitles = false;                           // connects a second source to "Subtitle Input"
    };

    explicit FilterGraph(const Setup& setup);
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;
    ~FilterGraph();

    IBaseFilter& filter() { return *filter_; }
    ChunkSource& source() { return *source_; }
    ChunkSource& subtitleSource() { return *subtitleSource_; }
    PictureSink& sink() { return *sink_; }
    const PictureSink& sink() const { return *sink_; }

    void run();
    void stop();

private:
    void createFilter(const std::string& module);
    IPin* findPin(const WCHAR* name);
    void connect(IPin* ours, const WCHAR* theirs, bool fromOurs, const char* what);
    void tearDown();

    HMODULE module_ = nullptr;
    IBaseFilter* filter_ = nullptr;
    ChunkSource* source_ = nullptr;
    ChunkSource* subtitleSource_ = nullptr;
    PictureSink* sink_ = nullptr;
    std::vector<IPin*> connected_;  // the pins to disconnect, counted
    bool running_ = false;
};

}  // namespace qumo::host
