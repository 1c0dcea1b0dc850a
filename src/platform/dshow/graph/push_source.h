// A source filter that pushes chunks of one media type on the caller's thread: each chunk becomes one sample with
// its times and flags, and a chunk may carry a new media type, as an upstream type change does. Flushes, new
// segments and the end of the stream are sent on request. Quality messages that reach it are accepted and dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dshow/base_filter.h"
#include "platform/dshow/media_type.h"
#include "platform/dshow/windows_types.h"

namespace qumo::dshow {

struct Chunk {
    std::vector<std::uint8_t> bytes;
    REFERENCE_TIME start = -1;  // no times when negative
    REFERENCE_TIME stop = -1;
    bool syncPoint = true;
    bool preroll = false;
    bool discontinuity = false;
    const AM_MEDIA_TYPE* type = nullptr;  // attached to the sample when set
};

class PushSource final : public CBaseFilter {
public:
    // A new source with one reference, offering `type` in buffers of `bufferSize` bytes; null when out of memory.
    static PushSource* create(const AM_MEDIA_TYPE& type, long bufferSize);

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    IPin* output();

    // Delivers one sample and gives the downstream pin's answer. A chunk larger than the buffers is E_INVALIDARG.
    HRESULT push(const Chunk& chunk);
    HRESULT endOfStream();
    HRESULT beginFlush();
    HRESULT endFlush();
    HRESULT newSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate = 1.0);

private:
    class OutputPin;
    PushSource(const AM_MEDIA_TYPE& type, long bufferSize);
    ~PushSource() override;

    CCritSec lock_;
    CMediaType type_;
    long bufferSize_;
    OutputPin* pin_ = nullptr;
};

}  // namespace qumo::dshow
