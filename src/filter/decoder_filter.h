// CDecoderFilter: the video transform filter around a codec of the library, with a third pin for subtitles.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "filter/decoder_settings.h"
#include "filter/subtitle_bitmap.h"
#include "platform/dshow/video_transform_filter.h"
#include "platform/dshow/windows_types.h"
#include "qumo/decoder.h"
#include "qumo/filter.h"

namespace qumo::filter {

inline constexpr WCHAR kFilterName[] = L"Qumo Video Decoder 0007";

class CDecoderFilter;

// "Subtitle Input": takes QMSB packets and queues them on the filter.
class CSubtitleInputPin final : public CTransformInputPin {
public:
    CSubtitleInputPin(CDecoderFilter* filter, HRESULT* result);

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    STDMETHODIMP Receive(IMediaSample* sample) override;

private:
    CDecoderFilter* filter_;
};

class CDecoderFilter final : public CVideoTransformFilter, public ISubtitleControl, public ISpecifyPropertyPages {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* result);

    CDecoderFilter(LPUNKNOWN outer, HRESULT* result);
    ~CDecoderFilter() override;

    // The IUnknown of the filter's interfaces: the outer object's when aggregated, else its own.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP NonDelegatingQueryInterface(REFIID iid, void** object) override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT Transform(IMediaSample* input, IMediaSample* output) override;
    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    STDMETHODIMP NextSubtitle() override;
    STDMETHODIMP ClearSubtitles() override;
    STDMETHODIMP GetPages(CAUUID* pages) override;

    HRESULT QueueSubtitleSample(IMediaSample* sample);

private:
    // Null when not aggregated: the owner is then this object's own non-delegating IUnknown, which is called as such.
    IUnknown* outer() const;
    HRESULT SetInputType(const CMediaType* type);
    HRESULT SetOutputType(const CMediaType* type);
    HRESULT FollowDownstreamType(AM_MEDIA_TYPE* type);
    HRESULT StartCodec(const uint8_t* data, long length, IMediaSample* output);
    void PushSettings();
    void FollowStreamAspect(const uint8_t* data, long length, IMediaSample* output);
    void ReleaseCodec();
    void AdjustAutoPostprocessing();
    void Decode(const uint8_t* data, long length, uint8_t* picture);
    void CopySampleProperties(IMediaSample* input, IMediaSample* output);

    HRESULT SelectSubtitleBlitter();
    HRESULT OverlaySubtitle(IMediaSample* output);
    // False when the picture could not be saved: the subtitle must not be drawn over it.
    bool SaveUnderSubtitle(const OverlayTarget& target);
    void RestoreUnderSubtitle(uint8_t* buffer, size_t size);

    REFERENCE_TIME inputAvgTimePerFrame_ = 0;
    bool hasDirectDraw7_ = false;
    void* handle_ = nullptr;
    DecoderEntry entry_ = nullptr;
    DecoderSettings settings_{};
    CCritSec filterLock_;
    BITMAPINFOHEADER inputHeader_{};
    BITMAPINFOHEADER outputHeader_{};

    int overlayWidth_ = 0, overlayHeight_ = 0, overlayStride_ = 0;
    bool overlayTopDown_ = false;
    SubtitleBlitter* overlayBlitter_ = nullptr;
    SubtitleFormat overlayFormat_ = SubtitleFormat::YV12;

    IMediaSample* currentSubtitle_ = nullptr;
    CCritSec subtitleLock_;
    std::deque<IMediaSample*> subtitleQueue_;
    REFERENCE_TIME segmentStart_ = 0;

    // What the last subtitle covered in an output buffer, put back before that buffer is decoded into again.
    struct Underlay {
        uint8_t* buffer = nullptr;
        std::vector<uint8_t> saved;
    };
    static constexpr size_t kUnderlays = 4;
    Underlay underlays_[kUnderlays];
    size_t nextUnderlay_ = 0;

    CSubtitleInputPin* subtitlePin_ = nullptr;
    // Serialises every call into the codec, the filter's own and the settings setters', and guards `settings_`.
    std::recursive_mutex codecLock_;
    std::unique_ptr<CDecoderSettings> settingsObject_;
};

// Whether DirectDraw 7 can be created, from the system directory's library alone.
bool isDirectDraw7Available();

}  // namespace qumo::filter
