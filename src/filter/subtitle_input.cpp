/*
 * Queues the subtitle samples that arrive on their own pin and draws the current one over each
 * outgoing picture. Receive() passes a sample to queue(), which takes a reference; overlay(),
 * called for a picture, parses the head of the queue, compares its interval with the picture's
 * time, and then waits, draws or moves on with next(). Before drawing, saveUnder() copies the
 * picture so that restoreUnder() can put it back when the buffer is used again. The two streams
 * meet only at the queue, the flush flag and the segment start, all under subtitleLock_.
 */
#include "filter/subtitle_input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>

#include "filter/media_types.h"

namespace qumo::filter {
namespace {

constexpr uint32_t kSubtitleFourCC = fourCCFromString("QMSB");
constexpr uint32_t kSubtitleFourCCLower = fourCCFromString("qmsb");

bool isSubtitleFourCC(uint32_t code) { return code == kSubtitleFourCC || code == kSubtitleFourCCLower; }

// The subtype and the header's code are tested separately, so an upper-case subtype with a
// lower-case header code also passes.
bool isSubtitleType(const CMediaType& type) {
    if (type.majortype != MEDIATYPE_Video) return false;
    if (type.subtype != fourCCSubtype(kSubtitleFourCC) && type.subtype != fourCCSubtype(kSubtitleFourCCLower))
        return false;
    const BITMAPINFOHEADER* header = findBitmapHeader(type);
    return header != nullptr && isSubtitleFourCC(header->biCompression);
}

REFERENCE_TIME saturatingAdd(REFERENCE_TIME a, REFERENCE_TIME b) {
    REFERENCE_TIME sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<REFERENCE_TIME>::max() : std::numeric_limits<REFERENCE_TIME>::min();
    return sum;
}

}  // namespace

SubtitleInput::SubtitleInput(CBaseFilter* filter, CCritSec* pinLock) : filter_(filter), pinLock_(pinLock) {}

SubtitleInput::~SubtitleInput() {
    clear();
    deletePin();
}

CSubtitleInputPin* SubtitleInput::createPin(HRESULT* result) {
    // When memory is short the constructor does not run: the return value is null and *result is
    // left as it was, so a caller has to look at both.
    pin_ = new (std::nothrow) CSubtitleInputPin(filter_, pinLock_, this, result);
    return pin_;
}

void SubtitleInput::deletePin() {
    delete pin_;
    pin_ = nullptr;
}

HRESULT SubtitleInput::queue(IMediaSample* sample) {
    const CAutoLock lock(&subtitleLock_);
    // Under the lock: a stop empties the queue after the state says stopped, so no packet is kept past it.
    if (filter_->IsStopped()) return E_FAIL;
    // The pin checked before the flush began: a packet from before the flush is not kept after it.
    if (flushing_) return S_FALSE;
    try {
        subtitleQueue_.push_back(sample);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The current subtitle is either null or the head of the queue, and has no reference of its
    // own: the queue's single reference serves both.
    if (currentSubtitle_ == nullptr) currentSubtitle_ = sample;
    // Taken only after the push has succeeded, so a failed push leaves no reference behind. It
    // keeps the sample alive after Receive() returns.
    sample->AddRef();
    return S_OK;
}

void SubtitleInput::next() {
    const CAutoLock lock(&subtitleLock_);
    // The head is popped and released only if it was the current subtitle; on an empty queue this
    // does nothing.
    if (currentSubtitle_ != nullptr) {
        subtitleQueue_.pop_front();
        currentSubtitle_->Release();
        currentSubtitle_ = nullptr;
    }
    if (!subtitleQueue_.empty()) currentSubtitle_ = subtitleQueue_.front();
}

void SubtitleInput::clear() {
    const CAutoLock lock(&subtitleLock_);
    for (IMediaSample* sample : subtitleQueue_) sample->Release();
    subtitleQueue_.clear();
    currentSubtitle_ = nullptr;
}

void SubtitleInput::beginFlush() {
    const CAutoLock lock(&subtitleLock_);
    // Flag and queue change under one hold of the lock, so no packet can slip in between. clear()
    // enters the same lock again.
    flushing_ = true;
    clear();
}

void SubtitleInput::endFlush() {
    const CAutoLock lock(&subtitleLock_);
    flushing_ = false;
}

void SubtitleInput::stop() {
    const CAutoLock lock(&subtitleLock_);
    flushing_ = false;
    clear();
}

void SubtitleInput::setSegmentStart(REFERENCE_TIME start) {
    const CAutoLock lock(&subtitleLock_);
    segmentStart_ = start;
}

// Runs for each picture that has a subtitle waiting, so a change of the output connection's type
// is picked up at the next picture. The type is read from the connected peer.
HRESULT SubtitleInput::selectBlitter(IPin* outputPin) {
    IPin* peer = nullptr;
    HRESULT result = outputPin != nullptr ? outputPin->ConnectedTo(&peer) : E_UNEXPECTED;
    if (FAILED(result)) return result;
    AM_MEDIA_TYPE type{};
    result = peer->ConnectionMediaType(&type);
    peer->Release();
    if (FAILED(result)) return result;
    const BITMAPINFOHEADER* header = findBitmapHeader(type);
    if (header == nullptr || !sizeInRange(*header)) {
        FreeMediaType(type);
        return E_FAIL;
    }
    // `source` and `header` point into the type's format block, so FreeMediaType() must come after
    // their last use.
    const RECT& source = sourceRect(type);
    // Subtracted in 64 bits, as the edges may be extreme. An inverted rectangle becomes -1, which
    // the renderer refuses to draw, while an empty one gives 0 and takes the stride as its width
    // further down.
    overlayWidth_ = static_cast<int>(std::clamp<int64_t>(int64_t{source.right} - source.left, -1, kMaxPictureSide));
    overlayStride_ = header->biWidth;
    const uint32_t compression = header->biCompression;
    const auto choose = [this](SubtitleBlitter* blitter, SubtitleFormat format) {
        overlayBlitter_ = blitter;
        overlayFormat_ = format;
    };
    if (compression == fourCCFromString("UYVY")) {
        choose(blitSubtitleUYVY, SubtitleFormat::UYVY), overlayTopDown_ = true;
    } else if (compression == fourCCFromString("YUY2")) {
        choose(blitSubtitleYUY2, SubtitleFormat::YUY2), overlayTopDown_ = true;
    } else if (compression == fourCCFromString("YV12")) {
        choose(blitSubtitleYV12, SubtitleFormat::YV12), overlayTopDown_ = true;
    } else if (compression == BI_RGB || compression == BI_BITFIELDS) {
        // Only the RGB formats use the sign of the height for their direction: negative means that
        // the top row comes first.
        overlayTopDown_ = header->biHeight < 0;
        if (header->biBitCount == 32) {
            choose(blitSubtitleRGB32, SubtitleFormat::RGB32);
        } else if (header->biBitCount == 24) {
            choose(blitSubtitleRGB24, SubtitleFormat::RGB24);
        } else if (header->biBitCount == 16) {
            // BI_BITFIELDS carries 5-6-5 pixels; BI_RGB is 5-5-5 unless the subtype says otherwise.
            const bool is555 = compression == BI_RGB && type.subtype == MEDIASUBTYPE_RGB555;
            is555 ? choose(blitSubtitleRGB555, SubtitleFormat::RGB555)
                  : choose(blitSubtitleRGB565, SubtitleFormat::RGB565);
        }
    }
    overlayHeight_ = std::abs(header->biHeight);
    if (overlayWidth_ == 0) overlayWidth_ = overlayStride_;
    FreeMediaType(type);
    return S_OK;
}

HRESULT SubtitleInput::overlay(IMediaSample* output, IPin* outputPin) {
    {
        // This early look spares the work below when nothing is queued. The lock is then let go,
        // because selectBlitter() calls into pins, and subtitleLock_ must be the last lock taken.
        const CAutoLock lock(&subtitleLock_);
        if (currentSubtitle_ == nullptr) return S_OK;
    }
    HRESULT result = selectBlitter(outputPin);
    if (FAILED(result)) return result;
    BYTE* buffer = nullptr;
    result = output->GetPointer(&buffer);
    if (FAILED(result)) return result;

    const CAutoLock lock(&subtitleLock_);
    // A flush or a stop may have emptied the queue while the lock was free, so the subtitle is
    // looked up again. From here the lock is held to the end, which keeps the sample's bytes valid
    // while they are parsed and drawn.
    if (currentSubtitle_ == nullptr) return S_OK;
    BYTE* bytes = nullptr;
    result = currentSubtitle_->GetPointer(&bytes);
    if (FAILED(result)) return result;
    const long length = std::clamp<long>(currentSubtitle_->GetActualDataLength(), 0, currentSubtitle_->GetSize());
    const std::optional<SubtitlePacket> packet = parseSubtitlePacket({bytes, static_cast<size_t>(length)});
    if (!packet) {
        // Never drawn: the next one waits behind nothing.
        next();
        return S_OK;
    }
    REFERENCE_TIME start = 0, end = 0;
    result = output->GetTime(&start, &end);
    if (FAILED(result)) return result;
    // Converts units of 100 ns to the packet's 100 us: 15,000,000 becomes 15000, which matches
    // "0:0:1.500". Both ends of the interval are inclusive.
    const REFERENCE_TIME frameStart = saturatingAdd(start, segmentStart_) / 1000;
    const REFERENCE_TIME frameEnd = saturatingAdd(end, segmentStart_) / 1000;
    if (packet->start > frameEnd) return S_OK;
    if (frameStart > packet->end) {
        // Only one subtitle is dropped for each picture; its successor is first considered with
        // the next picture.
        next();
        return S_OK;
    }
    if (overlayBlitter_ == nullptr) return S_OK;
    const OverlayTarget target{buffer,         static_cast<size_t>(std::max<long>(output->GetSize(), 0)),
                               overlayWidth_,  overlayHeight_,
                               overlayStride_, overlayTopDown_};
    // A subtitle that could not be taken off again is not drawn: the picture goes out clean.
    if (saveUnder(target)) overlayBlitter_(*packet, target);
    return S_OK;
}

bool SubtitleInput::saveUnder(const OverlayTarget& target) {
    const size_t size = overlayPictureSize(overlayFormat_, target.stride, target.height);
    // The renderer makes the same size test and draws nothing in this case, so there is nothing to
    // save and true is harmless.
    if (size == 0 || size > target.size) return true;
    Underlay* slot = std::find_if(std::begin(underlays_), std::end(underlays_),
                                  [&](const Underlay& u) { return u.buffer == target.buffer; });
    if (slot == std::end(underlays_)) {
        // A buffer without a slot takes the next one in rotation, whether or not it is in use:
        // after four buffers, a fifth replaces the first save.
        slot = &underlays_[nextUnderlay_];
        nextUnderlay_ = (nextUnderlay_ + 1) % kUnderlays;
    }
    // A picture already saved holds a subtitle now; the saved one is the clean one.
    if (slot->buffer == target.buffer && slot->saved.size() == size) return true;
    try {
        slot->saved.assign(target.buffer, target.buffer + size);
    } catch (const std::bad_alloc&) {
        // After a failed copy the slot is emptied, so that restoreUnder() cannot match it and
        // write back partial contents.
        slot->buffer = nullptr;
        slot->saved.clear();
        return false;
    }
    slot->buffer = target.buffer;
    return true;
}

void SubtitleInput::restoreUnder(uint8_t* buffer, size_t size) {
    for (Underlay& underlay : underlays_) {
        if (underlay.buffer != buffer) continue;
        // A save larger than the buffer now offered is not copied, as it would run past the end.
        // The slot is freed either way, so the next subtitle drawn there saves a fresh picture.
        if (underlay.saved.size() <= size) std::memcpy(buffer, underlay.saved.data(), underlay.saved.size());
        underlay.buffer = nullptr;
        underlay.saved.clear();
    }
}

CSubtitleInputPin::CSubtitleInputPin(CBaseFilter* filter, CCritSec* lock, SubtitleInput* subtitles, HRESULT* result)
    : CBaseInputPin(NAME("Subtitle input pin"), filter, lock, result, kSubtitlePinName), subtitles_(subtitles) {}

HRESULT CSubtitleInputPin::CheckMediaType(const CMediaType* type) {
    return type != nullptr && isSubtitleType(*type) ? S_OK : S_FALSE;
}

HRESULT CSubtitleInputPin::GetMediaType(int position, CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    // One type is offered. Its width and height stay 0, since each packet carries its own size;
    // the 4 bits a pixel match the bitmap's palette indices.
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    if (info == nullptr) return E_OUTOFMEMORY;
    std::memset(info, 0, sizeof *info);
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 4;
    info->bmiHeader.biCompression = kSubtitleFourCC;
    const GUID subtype = fourCCSubtype(kSubtitleFourCC);
    type->SetType(&MEDIATYPE_Video);
    type->SetSubtype(&subtype);
    type->SetFormatType(&FORMAT_VideoInfo);
    type->SetSampleSize(0);
    type->SetTemporalCompression(FALSE);
    return S_OK;
}

STDMETHODIMP CSubtitleInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) {
    if (properties == nullptr) return E_POINTER;
    *properties = {kSubtitleBuffers, 0, 1, 0};
    return S_OK;
}

STDMETHODIMP CSubtitleInputPin::Receive(IMediaSample* sample) {
    // The base class decides first; any answer but S_OK, including the success code S_FALSE, is
    // returned and the sample is not queued.
    const HRESULT result = CBaseInputPin::Receive(sample);
    if (result != S_OK) return result;
    // A packet that cannot be queued is refused; one that comes while the filter stops is dropped as before.
    return subtitles_->queue(sample) == E_OUTOFMEMORY ? E_OUTOFMEMORY : S_OK;
}

// The packets queued are still drawn in their intervals: the video's stream ends when the video input ends.
STDMETHODIMP CSubtitleInputPin::EndOfStream() {
    const HRESULT result = CheckStreaming();
    return FAILED(result) ? result : S_OK;
}

// The pin's flag and the queue's change together under the pins' lock, so that a stop between them cannot end one
// flush and leave the other.
STDMETHODIMP CSubtitleInputPin::BeginFlush() {
    const CAutoLock lock(m_pLock);
    // The pin starts refusing samples before the queue is emptied. A Receive() that had already
    // passed the pin's check is stopped by the queue's own flag.
    const HRESULT result = CBaseInputPin::BeginFlush();
    subtitles_->beginFlush();
    return result;
}

STDMETHODIMP CSubtitleInputPin::EndFlush() {
    const CAutoLock lock(m_pLock);
    // Opposite order to BeginFlush(): the queue opens before the pin does. Otherwise a packet
    // accepted by the pin in between would get S_FALSE from queue(), which Receive() reports as
    // S_OK, and be lost unnoticed.
    subtitles_->endFlush();
    return CBaseInputPin::EndFlush();
}

HRESULT CSubtitleInputPin::BreakConnect() {
    // The queued samples are released before the base class takes the connection down.
    subtitles_->clear();
    return CBaseInputPin::BreakConnect();
}

// A packet carries its interval in its bytes: the pictures' times count from the video's segment alone.
STDMETHODIMP CSubtitleInputPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }

}  // namespace qumo::filter
