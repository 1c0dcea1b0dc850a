// CDecoderFilter: the video transform filter around a codec of the library, with a third pin for subtitles.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "filter/decoder_settings.h"
#include "filter/subtitle_input.h"
#include "platform/dshow/video_transform_filter.h"
#include "platform/dshow/windows_types.h"
#include "qumo/decoder.h"
#include "qumo/filter.h"

namespace qumo::filter {

inline constexpr WCHAR kFilterName[] = L"Qumo Video Decoder 0007";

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
    STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT Transform(IMediaSample* input, IMediaSample* output) override;
    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override;
    // The video's segment goes with its connection: the next stream's pictures count from 0 until it says otherwise.
    HRESULT BreakConnect(PIN_DIRECTION direction) override;
    // Stopping ends the subtitle stream's flush, as it ends the video's, and empties the subtitle queue.
    STDMETHODIMP Stop() override;
    // The source may start again at another place after a stop, with no flush before it, or go on from where it
    // stopped: the first sample after the run decides what the decoder forgets (ResumeAfterStop).
    HRESULT StopStreaming() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    STDMETHODIMP NextSubtitle() override;
    STDMETHODIMP ClearSubtitles() override;
    STDMETHODIMP GetPages(CAUUID* pages) override;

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
    void FlushCodec();
    void ResumeAfterStop(IMediaSample* input, const uint8_t* data, long length);
    void AdjustAutoPostprocessing();
    // Whether it wrote a picture into `picture`.
    bool Decode(const uint8_t* data, long length, uint8_t* picture);
    void CopySampleProperties(IMediaSample* input, IMediaSample* output);

    REFERENCE_TIME inputAvgTimePerFrame_ = 0;
    bool hasDirectDraw7_ = false;
    void* handle_ = nullptr;
    DecoderEntry entry_ = nullptr;
    DecoderSettings settings_{};

    // The filter's locks, in the order in which they are taken: a lock is never taken while one below it is held.
    //   m_csFilter, the base's: the filter's state and its pins' connections and flushes.
    //   m_csReceive, the base's: the video sample in Transform; stopping and the end of a flush wait for it.
    //   partsLock_: the filter's parts as they are made and unmade (construction, destruction, the pins, the settings
    //   object) and GetPages.
    //   codecLock_ (below): the codec and the settings.
    //   The subtitle input's subtitleLock_ (subtitle_input.h): the subtitle queue.
    CCritSec partsLock_;
    BITMAPINFOHEADER inputHeader_{};
    BITMAPINFOHEADER outputHeader_{};
    OutputFormatRecord givenFormat_{};  // the output format that the handle was given last
    bool resumingAfterStop_ = false;    // from a stop to the first sample after it
    // The stream's own output type, set on the output pin, until a delivered sample carries it. Guarded by the
    // receive lock.
    std::optional<CMediaType> typeForRenderer_;

    SubtitleInput subtitles_{this, &m_csFilter};
    // Serialises every call into the codec, the filter's own and the settings setters', and guards `entry_`,
    // `handle_`, `settings_`, the two headers, `givenFormat_` and `resumingAfterStop_`. Re-entered by the setters when
    // the filter pushes the settings.
    std::recursive_mutex codecLock_;
    std::unique_ptr<CDecoderSettings> settingsObject_;
};

// Whether DirectDraw 7 can be created, from the system directory's library alone.
bool isDirectDraw7Available();

}  // namespace qumo::filter
