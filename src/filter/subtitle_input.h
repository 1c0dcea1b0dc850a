// The subtitle side of the decoder filter: the "Subtitle Input" pin, the queue of the QMSB packets that it takes,
// and their drawing over the pictures that the filter delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "filter/subtitle_bitmap.h"
#include "platform/dshow/base_filter.h"
#include "platform/dshow/pins.h"
#include "platform/dshow/windows_types.h"

namespace qumo::filter {

class SubtitleInput;

inline constexpr WCHAR kSubtitlePinName[] = L"Subtitle Input";

// The buffers that the subtitle pin asks its source for. The queue holds each packet until the pictures pass its
// interval, so a source can send this many packets ahead of the pictures before it waits for them: at one line every
// three seconds, a minute and a half.
inline constexpr long kSubtitleBuffers = 32;

// "Subtitle Input": takes QMSB packets and queues them. Its stream is its own: its type, end, flushes and segments
// act on the subtitle queue alone and never reach the video's input, codec or downstream pin. Its id is its name.
class CSubtitleInputPin final : public CBaseInputPin {
public:
    CSubtitleInputPin(CBaseFilter* filter, CCritSec* lock, SubtitleInput* subtitles, HRESULT* result);

    // Video of subtype QMSB with a bitmap header that says QMSB, in either case.
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    // kSubtitleBuffers buffers, of the size that the source chooses.
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    // The packets of a stream go with its connection, and with them the samples of its allocator.
    HRESULT BreakConnect() override;

private:
    SubtitleInput* subtitles_;
};

// The queue holds one reference to each packet, in arrival order; its head is the current subtitle. Packets come on
// the subtitle stream's thread, pictures on the video's, requests on any.
class SubtitleInput {
public:
    // The pin is the filter's and shares the lock of its pins, `m_csFilter`.
    SubtitleInput(CBaseFilter* filter, CCritSec* pinLock);
    ~SubtitleInput();
    SubtitleInput(const SubtitleInput&) = delete;
    SubtitleInput& operator=(const SubtitleInput&) = delete;

    // The pin is made with the filter's other two and goes with them.
    CSubtitleInputPin* createPin(HRESULT* result);
    void deletePin();
    CSubtitleInputPin* pin() const { return pin_; }

    // E_FAIL while the filter is stopped, S_FALSE while the subtitle stream flushes, E_OUTOFMEMORY when the queue
    // cannot grow; the packet is not kept then.
    HRESULT queue(IMediaSample* sample);
    void next();
    void clear();
    // A flush of the subtitle stream: the queue empties, and stays empty until the flush ends.
    void beginFlush();
    void endFlush();
    // The filter has stopped: a flush of the subtitle stream ends, and the queue lets go of its packets, as the
    // source's allocator takes its samples back.
    void stop();
    // The start of the video's segment: the pictures' times count from it.
    void setSegmentStart(REFERENCE_TIME start);

    // Before a picture is decoded into `buffer`: what a subtitle covered there is put back.
    void restoreUnder(uint8_t* buffer, size_t size);
    // Draws the current subtitle over the picture of `output` when the picture's time lies in its interval, in the
    // format of the connection of `outputPin`; advances the queue when the picture lies after it.
    HRESULT overlay(IMediaSample* output, IPin* outputPin);

private:
    HRESULT selectBlitter(IPin* outputPin);
    // False when the picture could not be saved: the subtitle must not be drawn over it.
    bool saveUnder(const OverlayTarget& target);

    CBaseFilter* filter_;
    CCritSec* pinLock_;  // the filter's: its state and its pins' connections and flushes
    CSubtitleInputPin* pin_ = nullptr;

    // The overlay's geometry and its under-picture saves are the video streaming thread's alone.
    int overlayWidth_ = 0, overlayHeight_ = 0, overlayStride_ = 0;
    bool overlayTopDown_ = false;
    SubtitleBlitter* overlayBlitter_ = nullptr;
    SubtitleFormat overlayFormat_ = SubtitleFormat::YV12;

    // Guards the queue, the current subtitle, the flush and the segment start. It is the last lock taken: no other
    // lock of the filter is taken while it is held (it is re-entered by the overlay when the queue advances).
    CCritSec subtitleLock_;
    IMediaSample* currentSubtitle_ = nullptr;
    std::deque<IMediaSample*> subtitleQueue_;
    bool flushing_ = false;
    REFERENCE_TIME segmentStart_ = 0;

    // What the last subtitle covered in an output buffer, put back before that buffer is decoded into again.
    struct Underlay {
        uint8_t* buffer = nullptr;
        std::vector<uint8_t> saved;
    };
    static constexpr size_t kUnderlays = 4;
    Underlay underlays_[kUnderlays];
    size_t nextUnderlay_ = 0;
};

}  // namespace qumo::filter
