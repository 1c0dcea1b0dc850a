#include "filter/decoder_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <string>

#include "filter/auto_postprocessing.h"
#include "filter/cpu_usage.h"
#include "filter/cycle_log.h"
#include "filter/media_types.h"

namespace qumo::filter {
namespace {

bool isGenericMpeg4(uint32_t code) {
    static constexpr uint32_t kCodes[] = {fourCCFromString("XVID"), fourCCFromString("xvid"), fourCCFromString("3IV1"),
                                          fourCCFromString("3iv1"), fourCCFromString("3IV2"), fourCCFromString("3iv2")};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// Refused while "Support Generic Mpeg-4" is off; the lower-case 3ivx codes pass and find no codec.
bool isRefusedWithoutGenericSupport(uint32_t code) {
    return code == fourCCFromString("XVID") || code == fourCCFromString("xvid") || code == fourCCFromString("3IV1") ||
           code == fourCCFromString("3IV2");
}

bool isEmpty(const RECT& rect) { return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0; }

OutputFormatRecord outputFormatOf(const BITMAPINFOHEADER& header) {
    return {header.biCompression, header.biBitCount, header.biWidth, header.biHeight};
}

// Whether the first VOP of an MPEG-4 chunk (ISO/IEC 14496-2: vop_start_code 00 00 01 B6, then the two bits of
// vop_coding_type) is an I-VOP; nothing where the chunk holds no VOP start code. Headers before the VOP are passed
// over, and no start code can lie inside them, as none can inside a VOP's data.
std::optional<bool> firstVopIsIntra(const uint8_t* data, long length) {
    for (long i = 0; i + 4 < length; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xB6) return (data[i + 4] >> 6) == 0;
    }
    return std::nullopt;
}

}  // namespace

// ---- Construction ----

CUnknown* WINAPI CDecoderFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result) {
    CDecoderFilter* filter = nullptr;
    // The members may allocate as they are made; a shortage there is one of memory, as for the object itself.
    try {
        filter = new (std::nothrow) CDecoderFilter(outer, result);
    } catch (const std::bad_alloc&) {
        filter = nullptr;
    }
    if (filter == nullptr && result != nullptr) *result = E_OUTOFMEMORY;
    return filter;
}

CDecoderFilter::CDecoderFilter(LPUNKNOWN outer, HRESULT*)
    : CVideoTransformFilter(nullptr, outer, CLSID_QumoVideoDecoder) {
    const CAutoLock lock(&partsLock_);
    hasDirectDraw7_ = isDirectDraw7Available();
    settings_ = defaultSettings();
    DecoderSettings loaded{};
    if (loadSettingsFromRegistry(loaded)) settings_ = loaded;
    settingsObject_.reset(new (std::nothrow) CDecoderSettings(&settings_, nullptr, nullptr, codecLock_));
}

CDecoderFilter::~CDecoderFilter() {
    const CAutoLock lock(&partsLock_);
    ReleaseCodec();
    subtitles_.clear();
    subtitles_.deletePin();
    settingsObject_.reset();
}

IUnknown* CDecoderFilter::outer() const {
    const auto* self = static_cast<const INonDelegatingUnknown*>(this);
    return GetOwner() == reinterpret_cast<const IUnknown*>(self) ? nullptr : GetOwner();
}

STDMETHODIMP CDecoderFilter::QueryInterface(REFIID iid, void** object) {
    IUnknown* aggregate = outer();
    return aggregate != nullptr ? aggregate->QueryInterface(iid, object) : NonDelegatingQueryInterface(iid, object);
}

STDMETHODIMP_(ULONG) CDecoderFilter::AddRef() {
    IUnknown* aggregate = outer();
    return aggregate != nullptr ? aggregate->AddRef() : NonDelegatingAddRef();
}

STDMETHODIMP_(ULONG) CDecoderFilter::Release() {
    IUnknown* aggregate = outer();
    return aggregate != nullptr ? aggregate->Release() : NonDelegatingRelease();
}

STDMETHODIMP CDecoderFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), object);
    if (iid == IID_ISubtitleControl) return GetInterface(static_cast<ISubtitleControl*>(this), object);
    if (iid == IID_IDecoderSettings || iid == IID_IDecoderSettings2) {
        if (object == nullptr) return E_POINTER;
        const CAutoLock lock(&partsLock_);
        if (!settingsObject_) {
            const std::lock_guard codec(codecLock_);
            settingsObject_.reset(new (std::nothrow) CDecoderSettings(&settings_, entry_, handle_, codecLock_));
        }
        // Not counted: the object lives as long as the filter.
        *object = static_cast<IDecoderSettings*>(settingsObject_.get());
        return settingsObject_ ? S_OK : E_OUTOFMEMORY;
    }
    return CVideoTransformFilter::NonDelegatingQueryInterface(iid, object);
}

STDMETHODIMP CDecoderFilter::GetPages(CAUUID* pages) {
    if (pages == nullptr) return E_POINTER;
    const CAutoLock lock(&partsLock_);
    pages->cElems = 1;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (pages->pElems == nullptr) return E_OUTOFMEMORY;
    *pages->pElems = CLSID_QumoHelpPage;
    return S_OK;
}

// ---- Pins and media types ----

int CDecoderFilter::GetPinCount() { return 3; }

CBasePin* CDecoderFilter::GetPin(int index) {
    const CAutoLock lock(&partsLock_);
    if (m_pInput == nullptr) {
        HRESULT result = S_OK;
        m_pInput = new (std::nothrow) CTransformInputPin(NAME("Transform input pin"), this, &result, L"XForm In");
        if (m_pInput == nullptr) return nullptr;
        CSubtitleInputPin* subtitlePin = subtitles_.createPin(&result);
        m_pOutput = new (std::nothrow) CTransformOutputPin(NAME("Transform output pin"), this, &result, L"XForm Out");
        // A pin without its name is no pin: all three go, and the next call tries again.
        if (m_pOutput == nullptr || subtitlePin == nullptr || FAILED(result)) {
            delete m_pOutput;
            m_pOutput = nullptr;
            delete m_pInput;
            m_pInput = nullptr;
            subtitles_.deletePin();
        }
    }
    switch (index) {
        case 0: return m_pInput;
        case 1: return m_pOutput;
        case 2: return subtitles_.pin();
        default: return nullptr;
    }
}

// The subtitle pin's id is its name; the other two keep the ids of a transform filter's pins.
STDMETHODIMP CDecoderFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (id == nullptr || pin == nullptr || std::wcscmp(id, kSubtitlePinName) != 0)
        return CTransformFilter::FindPin(id, pin);
    *pin = GetPin(2);
    if (*pin == nullptr) return VFW_E_NOT_FOUND;
    (*pin)->AddRef();
    return S_OK;
}

HRESULT CDecoderFilter::CheckInputType(const CMediaType* input) {
    if (input == nullptr || input->majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
    const BITMAPINFOHEADER* header = findBitmapHeader(*input);
    if (header == nullptr || !sizeInRange(*header) || header->biWidth < 0) return VFW_E_TYPE_NOT_ACCEPTED;
    const std::lock_guard lock(codecLock_);
    if (settings_.supportGenericMpeg4 != 0) return S_OK;
    return isRefusedWithoutGenericSupport(header->biCompression) ? VFW_E_TYPE_NOT_ACCEPTED : S_OK;
}

HRESULT CDecoderFilter::CheckTransform(const CMediaType* input, const CMediaType* output) {
    if (input == nullptr || output == nullptr) return E_POINTER;
    if (output->subtype == GUID_NULL) return S_OK;
    if (input->majortype != MEDIATYPE_Video) return E_FAIL;
    if (input->pbFormat == nullptr || output->pbFormat == nullptr) return S_OK;
    if (output->majortype == MEDIATYPE_Video && output->subtype != MEDIASUBTYPE_YUY2 &&
        output->subtype != MEDIASUBTYPE_YV12) {
        const BITMAPINFOHEADER* in = findBitmapHeader(*input);
        const BITMAPINFOHEADER* out = findBitmapHeader(*output);
        if (in == nullptr || out == nullptr || !isEmpty(sourceRect(*output))) return E_FAIL;
        if (out->biWidth != in->biWidth) return E_FAIL;
        if (out->biHeight != in->biHeight && int64_t{out->biHeight} != -int64_t{in->biHeight}) return E_FAIL;
    }
    return CheckInputType(input);
}

HRESULT CDecoderFilter::SetMediaType(PIN_DIRECTION direction, const CMediaType* type) {
    if (type == nullptr) return E_POINTER;
    return direction == PINDIR_INPUT ? SetInputType(type) : SetOutputType(type);
}

HRESULT CDecoderFilter::BreakConnect(PIN_DIRECTION direction) {
    if (direction == PINDIR_INPUT) subtitles_.setSegmentStart(0);
    {
        // The next connection's type is its own.
        const CAutoLock receiving(&m_csReceive);
        typeForRenderer_.reset();
    }
    return CVideoTransformFilter::BreakConnect(direction);
}

HRESULT CDecoderFilter::SetInputType(const CMediaType* type) {
    if (type->pbFormat == nullptr) return E_INVALIDARG;
    const BITMAPINFOHEADER* header = findBitmapHeader(*type);
    if (header == nullptr) return E_INVALIDARG;
    if (!sizeInRange(*header)) return E_INVALIDARG;

    const std::lock_guard lock(codecLock_);
    if (isVideoInfo(*type))
        inputAvgTimePerFrame_ = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame;
    uint32_t code = header->biCompression;
    if (settings_.supportGenericMpeg4 != 0 && isGenericMpeg4(code)) code = fourCCFromString("QM50");
    // A handle belongs to the entry that made it.
    ReleaseCodec();
    entry_ = selectDecoderEntry(code);
    inputHeader_ = *header;
    if (settingsObject_) settingsObject_->bind(&settings_, entry_, nullptr);
    return entry_ != nullptr ? S_OK : E_FAIL;
}

HRESULT CDecoderFilter::SetOutputType(const CMediaType* type) {
    if (!isVideoInfo(*type) && !isVideoInfo2(*type)) return S_FALSE;
    const BITMAPINFOHEADER* header = findBitmapHeader(*type);
    if (header == nullptr || !sizeInRange(*header)) return E_INVALIDARG;
    const std::lock_guard lock(codecLock_);
    if (entry_ == nullptr) return E_UNEXPECTED;
    OutputFormatRecord record = outputFormatOf(*header);
    if (entry_(handle_, OP_SET_OPTION, &record, nullptr) != RESULT_OK) return E_INVALIDARG;
    if (handle_ != nullptr) givenFormat_ = record;
    outputHeader_ = *header;
    return S_OK;
}

HRESULT CDecoderFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    if (allocator == nullptr || request == nullptr) return E_POINTER;
    if (m_pInput == nullptr || !m_pInput->IsConnected()) return E_UNEXPECTED;
    IMemAllocator* inputAllocator = nullptr;
    HRESULT result = m_pInput->GetAllocator(&inputAllocator);
    if (FAILED(result)) return result;
    ALLOCATOR_PROPERTIES input{};
    result = inputAllocator->GetProperties(&input);
    inputAllocator->Release();
    if (FAILED(result)) return result;

    if (request->cbAlign == 0) request->cbAlign = 1;
    if (request->cbBuffer == 0) {
        const std::lock_guard lock(codecLock_);
        // Both sides are at most kMaxPictureSide, so this is at most 2^30.
        request->cbBuffer = static_cast<long>(std::abs(int64_t{inputHeader_.biWidth} * inputHeader_.biHeight) * 4);
    }
    request->cBuffers = 1;
    request->cbBuffer = std::max(request->cbBuffer, input.cbBuffer);
    ALLOCATOR_PROPERTIES actual{};
    result = allocator->SetProperties(request, &actual);
    if (FAILED(result)) return result;
    return actual.cbBuffer < request->cbBuffer ? E_OUTOFMEMORY : S_OK;
}

HRESULT CDecoderFilter::GetMediaType(int position, CMediaType* type) {
    if (type == nullptr) return E_POINTER;
    if (m_pInput == nullptr || !m_pInput->IsConnected()) return E_UNEXPECTED;
    const std::lock_guard lock(codecLock_);
    const LONG width = inputHeader_.biWidth, height = inputHeader_.biHeight;
    HRESULT result = buildOutputMediaType(*type, position, width, height, settings_.yuvExtendedMode != 0);
    if (result != S_OK) return result;
    reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = inputAvgTimePerFrame_;
    if (hasDirectDraw7_ && settings_.extendedOverlayMode != 0) {
        result = convertToVideoInfo2(*type);
        if (FAILED(result)) return result;
        auto* info = reinterpret_cast<VIDEOINFOHEADER2*>(type->pbFormat);
        info->dwPictAspectRatioX = static_cast<DWORD>(settings_.aspectRatioX != 0 ? settings_.aspectRatioX : width);
        info->dwPictAspectRatioY =
            static_cast<DWORD>(settings_.aspectRatioY != 0 ? settings_.aspectRatioY : std::abs(height));
    }
    return S_OK;
}

// ---- The codec ----

void CDecoderFilter::ReleaseCodec() {
    const std::lock_guard lock(codecLock_);
    if (handle_ == nullptr) return;
    entry_(handle_, OP_RELEASE, nullptr, nullptr);
    handle_ = nullptr;
    if (settingsObject_) settingsObject_->bind(&settings_, entry_, nullptr);
}

HRESULT CDecoderFilter::StartCodec(const uint8_t* data, long length, IMediaSample* output) {
    {
        const std::lock_guard lock(codecLock_);
        if (entry_ == nullptr) return E_UNEXPECTED;
        DecoderInitRecord init{};
        init.format = outputFormatOf(outputHeader_);
        init.format.width = inputHeader_.biWidth;
        // Packed YUV is top-down whatever the sign of its height; only RGB rows run bottom-up.
        const bool rgb = outputHeader_.biCompression == BI_RGB || outputHeader_.biCompression == BI_BITFIELDS;
        init.bottomUp = rgb && outputHeader_.biHeight > 0;
        init.inputFourCC = inputHeader_.biCompression;
        // The picture size that QM51 needs until its stream gives one.
        init.frameWidth = inputHeader_.biWidth;
        init.frameHeight = std::abs(inputHeader_.biHeight);
        void* handle = nullptr;
        const DecoderResult started = entry_(nullptr, OP_INIT, &handle, &init);
        if (handle == nullptr) return E_INVALIDARG;
        if (started != RESULT_OK || entry_(handle, OP_SET_OPTION, &init.format, nullptr) != RESULT_OK) {
            entry_(handle, OP_RELEASE, nullptr, nullptr);
            return E_INVALIDARG;
        }
        handle_ = handle;
        givenFormat_ = init.format;
        resumingAfterStop_ = false;
        if (settingsObject_) settingsObject_->bind(&settings_, entry_, handle_);
    }
    PushSettings();
    FollowStreamAspect(data, length, output);
    restartCycleLogFrames();
    return S_OK;
}

// Through the settings interface, in the order that the decoder has always been given them. The deblocking and
// deringing levels stay those of the postprocessing level.
void CDecoderFilter::PushSettings() {
    if (!settingsObject_) return;
    DecoderSettings s{};
    {
        const std::lock_guard lock(codecLock_);
        s = settings_;
    }
    CDecoderSettings& to = *settingsObject_;
    to.SetDisableLogo(s.disableLogo);
    to.SetExtendedOverlayMode(s.extendedOverlayMode);
    to.SetYuvExtendedMode(s.yuvExtendedMode);
    to.SetPostprocessing(s.postprocessingLevel);
    to.SetAspectRatio(s.aspectRatioX, s.aspectRatioY);
    to.SetBrightness(s.brightness);
    to.SetContrast(s.contrast);
    to.SetSaturation(s.saturation);
    to.SetWarmthFilter(s.warmthFilter);
    to.SetWarmthStrength(s.warmthStrength);
    to.SetDisableLogo(s.disableLogo);
    to.SetPostprocessingWithIndicator(s.postprocessingLevel, 0);
    to.SetSmoothPlayback(s.smoothPlayback);
    to.SetAutoPostprocessing(s.autoPostprocessing);
    to.SetAutoPostprocessingLevel(s.autoPostprocessingLevel);
    to.SetDisablePostprocessing(s.disablePostprocessing);
    to.SetSupportGenericMpeg4(s.supportGenericMpeg4);
}

// A stream whose pixels are not square switches the output to VideoInfo2 with the stream's picture aspect, from this
// very sample on, when the extended overlay mode is on and the output pin takes the type.
void CDecoderFilter::FollowStreamAspect(const uint8_t* data, long length, IMediaSample* output) {
    DecoderInfoRecord info{};
    info.input = data;
    info.inputLength = static_cast<int32_t>(length);
    {
        const std::lock_guard lock(codecLock_);
        if (entry_(handle_, OP_GET_INFO, &info, nullptr) != RESULT_OK || settings_.extendedOverlayMode == 0) return;
    }
    if (info.pixelAspectX == info.pixelAspectY || info.pixelAspectX <= 0 || info.pixelAspectY <= 0) return;
    if (info.width <= 0 || info.height <= 0) return;
    CMediaType type(m_pOutput->CurrentMediaType());
    if (isVideoInfo(type) && FAILED(convertToVideoInfo2(type))) return;
    if (!isVideoInfo2(type) || findBitmapHeader(type) == nullptr) return;
    auto* header = reinterpret_cast<VIDEOINFOHEADER2*>(type.pbFormat);
    const int64_t aspectX = int64_t{info.width} * info.pixelAspectX, aspectY = int64_t{info.height} * info.pixelAspectY;
    if (aspectX > UINT32_MAX || aspectY > UINT32_MAX) return;
    header->dwPictAspectRatioX = static_cast<DWORD>(aspectX);
    header->dwPictAspectRatioY = static_cast<DWORD>(aspectY);
    header->dwInterlaceFlags = 0;
    if (m_pOutput->QueryAccept(&type) != S_OK) return;
    m_pOutput->SetMediaType(&type);
    output->SetMediaType(&type);
    // Until a sample carries it to the renderer: this one may hold no picture, and be dropped.
    typeForRenderer_ = type;
}

HRESULT CDecoderFilter::FollowDownstreamType(AM_MEDIA_TYPE* type) {
    HRESULT result = S_OK;
    BITMAPINFOHEADER* header = findBitmapHeader(*type);
    if (header != nullptr && sizeInRange(*header)) {
        if (isVideoInfo(*type))
            reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = inputAvgTimePerFrame_;
        const std::lock_guard lock(codecLock_);
        outputHeader_ = *header;
        OutputFormatRecord record = outputFormatOf(*header);
        if (handle_ != nullptr) {
            if (entry_(handle_, OP_SET_OPTION, &record, nullptr) == RESULT_OK) {
                givenFormat_ = record;
            } else {
                result = E_INVALIDARG;
            }
        }
    }
    DeleteMediaType(type);
    return result;
}

// The receive lock keeps it out of a sample in Transform: the video pin holds it already at the end of a flush.
void CDecoderFilter::FlushCodec() {
    const CAutoLock receiving(&m_csReceive);
    const std::lock_guard lock(codecLock_);
    // H.264 and raw pictures have no flush and refuse it; nothing of theirs waits.
    if (handle_ != nullptr) entry_(handle_, OP_FLUSH, nullptr, nullptr);
}

void CDecoderFilter::AdjustAutoPostprocessing() {
    bool on = false, higherTop = false;
    {
        const std::lock_guard lock(codecLock_);
        on = settings_.autoPostprocessing != 0;
        higherTop = settings_.autoPostprocessingLevel == 1;
    }
    if (!on) return;
    CpuUsageMonitor& monitor = processCpuUsageMonitor();
    // Without a new measure the level stays as it is, and the frame is not counted.
    if (!monitor.refresh()) return;
    const std::optional<int> level = processAutoPostprocessing().step(monitor.totalUsage(), higherTop);
    if (level && settingsObject_) settingsObject_->SetPostprocessing(*level);
}

// The source may have moved while the filter was stopped, or may go on from the chunk after the last: only the first
// sample after the run tells. A source that moved starts again at a key frame, so the decoder forgets at one what
// it forgets at the end of a flush; at any other sample it keeps the pictures that the chunks before the stop left
// it. A source may mark every sample a sync point, so the coding type of the chunk's first VOP decides where the
// chunk holds one; elsewhere the sample's flag does. Either way the output buffer is not the one that the decoder
// wrote before the stop: the allocator has freed its buffers and made them again, perhaps at the same address,
// so the output format is given again, after which the decoder writes its next picture whole.
void CDecoderFilter::ResumeAfterStop(IMediaSample* input, const uint8_t* data, long length) {
    const std::lock_guard lock(codecLock_);
    if (!resumingAfterStop_) return;
    resumingAfterStop_ = false;
    if (handle_ == nullptr) return;
    const bool keyFrame = firstVopIsIntra(data, length).value_or(input->IsSyncPoint() == S_OK);
    // H.264 and raw pictures have no flush and refuse it; nothing of theirs waits.
    if (keyFrame) entry_(handle_, OP_FLUSH, nullptr, nullptr);
    entry_(handle_, OP_SET_OPTION, &givenFormat_, nullptr);
}

bool CDecoderFilter::Decode(const uint8_t* data, long length, uint8_t* picture) {
    const std::lock_guard lock(codecLock_);
    if (handle_ == nullptr) return false;
    DecoderFrameRecord frame{};
    frame.input = data;
    frame.inputLength = static_cast<int32_t>(length);
    frame.output = picture;
    frame.outputStride = outputHeader_.biWidth < 0 ? inputHeader_.biWidth : outputHeader_.biWidth;
    // The input sample is the upstream filter's: the decoder must not unescape in place.
    frame.keepInput = 1;
    FrameInfoRecord info{};
    entry_(handle_, OP_DECODE, &frame, &info);
    // Every codec names the picture that it wrote; a refused chunk names none.
    return info.planeY != nullptr;
}

HRESULT CDecoderFilter::Transform(IMediaSample* input, IMediaSample* output) {
    AM_MEDIA_TYPE* downstream = nullptr;
    if (output->GetMediaType(&downstream) != S_OK) downstream = nullptr;
    const uint64_t start = readCycleCounter();
    AM_MEDIA_TYPE* upstream = nullptr;
    if (input->GetMediaType(&upstream) == S_OK && upstream != nullptr) {
        ReleaseCodec();
        DeleteMediaType(upstream);
    }
    if (downstream != nullptr) {
        // The renderer has chosen a type of its own.
        typeForRenderer_.reset();
        const HRESULT result = FollowDownstreamType(downstream);
        if (FAILED(result)) return result;
    }

    BYTE* data = nullptr;
    BYTE* picture = nullptr;
    // Without either there is no picture to deliver.
    if (FAILED(input->GetPointer(&data)) || FAILED(output->GetPointer(&picture)) || !data || !picture) return S_FALSE;
    const long length = std::clamp<long>(input->GetActualDataLength(), 0, input->GetSize());
    bool started = false;
    {
        const std::lock_guard lock(codecLock_);
        started = handle_ != nullptr;
    }
    if (!started) {
        const HRESULT result = StartCodec(data, length, output);
        if (FAILED(result)) return result;
    }
    ResumeAfterStop(input, data, length);
    AdjustAutoPostprocessing();

    std::optional<size_t> needed;
    {
        const std::lock_guard lock(codecLock_);
        const LONG stride = outputHeader_.biWidth < 0 ? inputHeader_.biWidth : outputHeader_.biWidth;
        if (stride >= inputHeader_.biWidth) needed = decodedPictureSize(outputHeader_, stride, outputHeader_.biHeight);
    }
    const size_t size = static_cast<size_t>(std::max<long>(output->GetSize(), 0));
    if (!needed || *needed > size) {
        // The stream goes on, so that its later pictures are right; this one has nowhere to go.
        Decode(data, length, nullptr);
        return VFW_E_BUFFER_OVERFLOW;
    }
    subtitles_.restoreUnder(picture, size);
    const bool shown = Decode(data, length, picture);
    // A renderer copies as many bytes as the sample says it holds.
    output->SetActualDataLength(static_cast<long>(*needed));
    if (cycleLogOpen()) logFrameCycles(static_cast<int64_t>(readCycleCounter() - start));

    // A sample that the decoder wrote no picture into holds whatever its buffer held, perhaps bytes of the heap: the
    // base class drops it. The buffer then still holds what the decoder last wrote there, the subtitle put back.
    if (input->IsPreroll() == S_OK || !shown) return S_FALSE;
    CopySampleProperties(input, output);
    if (typeForRenderer_) {
        output->SetMediaType(&*typeForRenderer_);
        typeForRenderer_.reset();
    }
    subtitles_.overlay(output, m_pOutput);
    return S_OK;
}

void CDecoderFilter::CopySampleProperties(IMediaSample* input, IMediaSample* output) {
    output->SetPreroll(FALSE);
    output->SetDiscontinuity(input->IsDiscontinuity() == S_OK);
    output->SetSyncPoint(TRUE);
    LONGLONG mediaStart = 0, mediaEnd = 0;
    if (input->GetMediaTime(&mediaStart, &mediaEnd) == S_OK) output->SetMediaTime(&mediaStart, &mediaEnd);
    REFERENCE_TIME timeStart = 0, timeEnd = 0;
    if (SUCCEEDED(input->GetTime(&timeStart, &timeEnd))) output->SetTime(&timeStart, &timeEnd);
}

// ---- Stopping, flushes, segments and subtitle requests ----

STDMETHODIMP CDecoderFilter::Stop() {
    const CAutoLock lock(&m_csFilter);
    const HRESULT result = CVideoTransformFilter::Stop();
    // After the state says stopped, whatever pins are connected.
    if (IsStopped()) subtitles_.stop();
    return result;
}

// A graph flushes only while it runs or pauses: a seek while it is stopped reaches the filter as a stop, a new run
// and a new segment, and the source pushes from a key frame of another place. Whether it moved is told by the first
// sample after the run (ResumeAfterStop). The receive lock is held here.
HRESULT CDecoderFilter::StopStreaming() {
    {
        const std::lock_guard lock(codecLock_);
        resumingAfterStop_ = true;
    }
    return CVideoTransformFilter::StopStreaming();
}

HRESULT CDecoderFilter::BeginFlush() {
    subtitles_.clear();
    CVideoTransformFilter::BeginFlush();
    return S_OK;
}

// Only the video pin ends its flushes here, as at a seek: the samples after it come from another place of the stream,
// so the decoder forgets the pictures that it holds back and shows no B-VOP that refers to a picture before it.
HRESULT CDecoderFilter::EndFlush() {
    FlushCodec();
    CVideoTransformFilter::EndFlush();
    return S_OK;
}

HRESULT CDecoderFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    subtitles_.setSegmentStart(start);
    return CVideoTransformFilter::NewSegment(start, stop, rate);
}

STDMETHODIMP CDecoderFilter::NextSubtitle() {
    subtitles_.next();
    return S_OK;
}

STDMETHODIMP CDecoderFilter::ClearSubtitles() {
    subtitles_.clear();
    return S_OK;
}

namespace {

// A library of the system directory, never one of the same name beside the player.
HMODULE loadSystemLibrary(const char* name) {
    const HMODULE library = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return library;
    // A release of Windows that knows no search flags refuses them: the library by its full path then, with its own
    // imports looked for beside it.
    char path[MAX_PATH];
    const size_t directory = GetSystemDirectoryA(path, MAX_PATH);
    const size_t length = std::strlen(name);
    if (directory == 0 || directory + 1 + length >= MAX_PATH) return nullptr;
    path[directory] = '\\';
    std::memcpy(path + directory + 1, name, length + 1);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

bool isDirectDraw7Available() {
    static constexpr IID kIDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
    using DirectDrawCreateEx = HRESULT(WINAPI*)(GUID * driver, void** object, REFIID iid, IUnknown* outer);
    const HMODULE library = loadSystemLibrary("DDRAW.DLL");
    if (library == nullptr) return false;
    // Through void*, as a function pointer of one type cannot be cast to another directly.
    const auto create =
        reinterpret_cast<DirectDrawCreateEx>(reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreateEx")));
    IUnknown* directDraw = nullptr;
    const bool available = create != nullptr &&
                           SUCCEEDED(create(nullptr, reinterpret_cast<void**>(&directDraw), kIDirectDraw7, nullptr)) &&
                           directDraw != nullptr;
    if (directDraw != nullptr) directDraw->Release();
    FreeLibrary(library);
    return available;
}

}  // namespace qumo::filter
