// The two ends of a graph around a decoder filter: a source that pushes the chunks of one video stream, and a sink
// that keeps the last picture that it was given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dshow/streams.h"

namespace qumo::host {

class ChunkSource final : public CBaseFilter {
public:
    // `type` is offered at connection; `bufferSize` is the largest chunk.
    ChunkSource(const CMediaType& type, long bufferSize);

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
        Pin(ChunkSource* source, const CMediaType& type, long bufferSize);
        HRESULT CheckMediaType(const CMediaType* type) override;
        HRESULT GetMediaType(int position, CMediaType* type) override;
        HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    private:
        CMediaType type_;
        long bufferSize_;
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
    int pictures() const { return pictures_; }
    // The type that the last sample carried, if any; and the times it carried.
    const CMediaType& lastSampleType() const { return lastSampleType_; }
    REFERENCE_TIME lastStart() const { return lastStart_; }
    bool lastDiscontinuity() const { return lastDiscontinuity_; }
    int endsOfStream() const { return endsOfStream_; }

private:
    class Pin final : public CBaseInputPin {
    public:
        Pin(PictureSink* sink, std::vector<GUID> subtypes);
        HRESULT CheckMediaType(const CMediaType* type) override;
        STDMETHODIMP Receive(IMediaSample* sample) override;
        STDMETHODIMP EndOfStream() override;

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
    bool lastDiscontinuity_ = false;
    int endsOfStream_ = 0;
};

}  // namespace qumo::host
