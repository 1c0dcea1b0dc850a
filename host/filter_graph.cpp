/*
 * Loads a decoder filter straight from its module, joins it to a source and a sink that live in
 * this program, and starts and stops all of them by hand, without a graph manager. FilterGraph
 * makes the two ends first, then the filter, and connects its input before its output. A chunk
 * given to ChunkSource::deliver is copied into a sample and pushed into the filter, whose output
 * arrives at the sink's Receive and ends in PictureSink::keep. References are counted by hand, so
 * tearDown has to match what the constructor took.
 */
#include "filter_graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include "qumo/decoder.h"
#include "qumo/filter.h"

// The base classes belong to a module, which names the classes it serves: a program that only uses them serves none.
CFactoryTemplate g_Templates[1] = {};
// An array needs at least one element, so it is this count of 0 that makes the table empty.
int g_cTemplates = 0;

namespace qumo::host {

ChunkSource::ChunkSource(const CMediaType& type, long bufferSize, long buffers)
    : CBaseFilter(NAME("Chunk source"), nullptr, &lock_, GUID_NULL), pin_(this, type, bufferSize, buffers) {}

CBasePin* ChunkSource::GetPin(int index) { return index == 0 ? &pin_ : nullptr; }

// The bytes are copied into a buffer of the connection's allocator, so the caller may reuse them
// after the return. While samples held downstream occupy all the buffers, GetDeliveryBuffer waits
// for one.
HRESULT ChunkSource::deliver(const Chunk& chunk) {
    IMediaSample* sample = nullptr;
    HRESULT result = pin_.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(result)) return result;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // A chunk longer than the buffer is cut: 70000 bytes in a buffer of 65536 deliver 65536. The
    // inner max keeps a negative size from becoming a huge size_t.
    const size_t size = std::min(chunk.bytes.size(), static_cast<size_t>(std::max<long>(sample->GetSize(), 0)));
    if (size != 0) std::memcpy(data, chunk.bytes.data(), size);
    sample->SetActualDataLength(static_cast<long>(size));
    REFERENCE_TIME start = chunk.start, stop = chunk.stop;
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(chunk.syncPoint);
    sample->SetPreroll(chunk.preroll);
    sample->SetDiscontinuity(chunk.discontinuity);
    if (chunk.newType != nullptr) sample->SetMediaType(const_cast<AM_MEDIA_TYPE*>(chunk.newType));
    result = pin_.Deliver(sample);
    // This gives up only the reference taken here. A receiver that keeps the sample holds its own,
    // and the buffer is free again once the last one is gone.
    sample->Release();
    return result;
}

HRESULT ChunkSource::flush() {
    const HRESULT result = pin_.DeliverBeginFlush();
    if (FAILED(result)) return result;
    return pin_.DeliverEndFlush();
}

ChunkSource::Pin::Pin(ChunkSource* source, const CMediaType& type, long bufferSize, long buffers)
    : CBaseOutputPin(NAME("Chunk source pin"), source, &source->lock_, nullptr, L"Out"),
      type_(type),
      bufferSize_(bufferSize),
      buffers_(buffers) {}

// Equality covers the format block too, so a type that differs only in its width is refused.
HRESULT ChunkSource::Pin::CheckMediaType(const CMediaType* type) { return *type == type_ ? S_OK : S_FALSE; }

HRESULT ChunkSource::Pin::GetMediaType(int position, CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = type_;
    return S_OK;
}

// The receiver's wishes arrive in the request and are only ever raised: 4 buffers of 1000 bytes,
// at a pin made for 64 of 65536, become 64 of 65536. The allocator may settle for less, hence the
// check of the actual size.
HRESULT ChunkSource::Pin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    request->cBuffers = std::max(request->cBuffers, buffers_);
    request->cbBuffer = std::max(request->cbBuffer, bufferSize_);
    request->cbAlign = std::max(request->cbAlign, 1L);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT result = allocator->SetProperties(request, &actual);
    if (FAILED(result)) return result;
    return actual.cbBuffer < request->cbBuffer ? E_OUTOFMEMORY : S_OK;
}

namespace {

// As the decoder lays a picture out: planar formats as planarPictureSize counts them, only 24-bit rows padded.
size_t decodedSize(const BITMAPINFOHEADER& header) {
    constexpr DWORD kYv12 = 'Y' | 'V' << 8 | '1' << 16 | '2' << 24;
    const size_t width = static_cast<size_t>(std::abs(header.biWidth));
    // The sign of the height gives only the order of the rows, so it does not count for the size.
    const size_t height = static_cast<size_t>(std::abs(header.biHeight));
    if (header.biCompression == kYv12) {
        return planarPictureSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    }
    // Rows are rounded up to a multiple of 4 bytes: a width of 5 takes 15 bytes, and (15 + 3) / 4
    // * 4 makes 16.
    if (header.biBitCount == 24) return (3 * width + 3) / 4 * 4 * height;
    return width * (header.biBitCount / 8) * height;
}

}  // namespace

PictureSink::PictureSink(std::vector<GUID> subtypes)
    : CBaseFilter(NAME("Picture sink"), nullptr, &lock_, GUID_NULL), pin_(this, std::move(subtypes)) {}

CBasePin* PictureSink::GetPin(int index) { return index == 0 ? &pin_ : nullptr; }

// Runs on the delivering thread, under the lock that the filter and its pin share. The picture's
// layout is taken from the connection's type, not from a type that the sample carries.
void PictureSink::keep(IMediaSample* sample) {
    const CAutoLock lock(&lock_);
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr) return;
    AM_MEDIA_TYPE* type = nullptr;
    if (sample->GetMediaType(&type) == S_OK && type != nullptr) {
        lastSampleType_ = *type;
        // GetMediaType hands out a copy that the caller has to free. A sample without a type
        // leaves the previous lastSampleType_ in place.
        DeleteMediaType(type);
    }
    const CMediaType& connection = pin_.CurrentMediaType();
    const BITMAPINFOHEADER* header = HeaderOfVideoType(&connection);
    const size_t pictureSize = header != nullptr ? decodedSize(*header) : 0;
    // GetSize is the capacity of the buffer, not the length of its data, so it only limits the
    // copy.
    const size_t size = std::min(pictureSize, static_cast<size_t>(std::max<long>(sample->GetSize(), 0)));
    picture_.assign(data, data + size);
    // The decoder writes no row padding: keep it zero, as in a picture of the program's own.
    if (header != nullptr && header->biBitCount == 24 && size == pictureSize) {
        const size_t width = static_cast<size_t>(std::abs(header->biWidth)), rowBytes = (3 * width + 3) / 4 * 4;
        // At a width of 5, rowBytes is 16 and byte 15 of each row is cleared.
        for (size_t row = 0; row + rowBytes <= size; row += rowBytes) {
            std::fill(picture_.begin() + row + 3 * width, picture_.begin() + row + rowBytes, 0);
        }
    }
    REFERENCE_TIME stop = 0;
    // A start of -1 marks a picture whose sample carried no time.
    if (FAILED(sample->GetTime(&lastStart_, &stop))) lastStart_ = -1;
    ++pictures_;
}

PictureSink::Pin::Pin(PictureSink* sink, std::vector<GUID> subtypes)
    : CBaseInputPin(NAME("Picture sink pin"), sink, &sink->lock_, nullptr, L"In"),
      sink_(sink),
      subtypes_(std::move(subtypes)) {}

HRESULT PictureSink::Pin::CheckMediaType(const CMediaType* type) {
    // A type without a bitmap header is refused, as keep needs one to measure the picture.
    if (type->majortype != MEDIATYPE_Video || HeaderOfVideoType(type) == nullptr) return S_FALSE;
    return std::find(subtypes_.begin(), subtypes_.end(), type->subtype) != subtypes_.end() ? S_OK : S_FALSE;
}

STDMETHODIMP PictureSink::Pin::Receive(IMediaSample* sample) {
    const HRESULT result = CBaseInputPin::Receive(sample);
    // The base class answers S_FALSE during a flush and an error when stopped; such a sample is
    // neither kept nor counted.
    if (result != S_OK) return result;
    sink_->keep(sample);
    return S_OK;
}

CMediaType videoInputType(uint32_t fourCC, int width, int height, REFERENCE_TIME averageTimePerFrame) {
    CMediaType type;
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    if (info == nullptr) throw std::bad_alloc();
    info->AvgTimePerFrame = averageTimePerFrame;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    info->bmiHeader.biCompression = fourCC;
    // The code becomes the first 32 bits of the subtype's GUID; the rest is the same for all such
    // subtypes.
    const FOURCCMap subtype(fourCC);
    type.SetType(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    type.SetTemporalCompression(TRUE);
    type.SetVariableSize();
    return type;
}

CMediaType subtitleInputType() {
    constexpr uint32_t kSubtitles = 'Q' | 'M' << 8 | 'S' << 16 | 'B' << 24;
    CMediaType type = videoInputType(kSubtitles, 0, 0, 0);
    reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biBitCount = 4;
    return type;
}

FilterGraph::FilterGraph(const Setup& setup) {
    constexpr long kLargestChunk = 16 << 20;
    source_ = new ChunkSource(setup.input, kLargestChunk);
    // The base classes start the count at zero. This reference keeps the object alive until
    // tearDown releases it, which deletes the object, so there is no delete for it.
    source_->NonDelegatingAddRef();
    sink_ = new PictureSink(setup.outputSubtypes);
    sink_->NonDelegatingAddRef();
    if (setup.subtitles) {
        subtitleSource_ = new ChunkSource(subtitleInputType(), 1 << 16, 64);
        subtitleSource_->NonDelegatingAddRef();
    }
    try {
        createFilter(setup.module);
        connect(source_->pin(), L"XForm In", true, "the decoder filter does not take the stream");
        // The input is connected by now and the output is not, so these settings are in place when
        // the output type is negotiated.
        if (setup.configure) setup.configure(*filter_);
        connect(sink_->pin(), L"XForm Out", false, "the decoder filter offers no output of that kind");
        if (subtitleSource_ != nullptr) {
            connect(subtitleSource_->pin(), L"Subtitle Input", true, "the decoder filter takes no subtitles");
        }
        run();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was made so
        // far has to be undone here.
        tearDown();
        throw;
    }
}

FilterGraph::~FilterGraph() { tearDown(); }

// Works from any stage of construction, as it skips what is still null. The pins go before the
// filters that own them.
void FilterGraph::tearDown() {
    stop();
    for (IPin* pin : connected_) {
        pin->Disconnect();
        pin->Release();
    }
    connected_.clear();
    if (filter_ != nullptr) filter_->Release();
    filter_ = nullptr;
    // The references let the assignment below clear the members themselves, not copies of the
    // pointers.
    for (ChunkSource*& source : {std::ref(source_), std::ref(subtitleSource_)}) {
        if (source != nullptr) source->NonDelegatingRelease();
        source = nullptr;
    }
    if (sink_ != nullptr) sink_->NonDelegatingRelease();
    sink_ = nullptr;
    // The module goes last: the code of the filter, its Release included, lies in it.
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
}

// Asks the module itself for the class factory, so the filter need not be registered with the
// system.
void FilterGraph::createFilter(const std::string& module) {
    module_ = LoadLibraryA(module.c_str());
    if (module_ == nullptr) throw std::runtime_error("the filter module " + module + " cannot be loaded");
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    const auto getClassObject =
        reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    if (getClassObject == nullptr) throw std::runtime_error("the filter module has no DllGetClassObject");
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(CLSID_QumoVideoDecoder, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        throw std::runtime_error("the filter module does not make the decoder filter");
    }
    const HRESULT result = factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter_));
    factory->Release();
    if (FAILED(result)) throw std::runtime_error("the decoder filter cannot be made");
}

// The filter's pin of that name, with a reference; null when it has none.
IPin* FilterGraph::findPin(const WCHAR* name) {
    IEnumPins* pins = nullptr;
    if (FAILED(filter_->EnumPins(&pins)) || pins == nullptr) return nullptr;
    IPin* found = nullptr;
    for (IPin* pin = nullptr; found == nullptr && pins->Next(1, &pin, nullptr) == S_OK;) {
        PIN_INFO info{};
        if (SUCCEEDED(pin->QueryPinInfo(&info))) {
            // QueryPinInfo adds a reference to the filter, which would otherwise never be freed.
            if (info.pFilter != nullptr) info.pFilter->Release();
            if (std::wcscmp(info.achName, name) == 0) {
                found = pin;
                // Skips the Release below, so the reference from Next passes to the caller; the
                // loop then ends, as found is set.
                continue;
            }
        }
        pin->Release();
    }
    pins->Release();
    return found;
}

// The pins are recorded before the attempt, so tearDown releases them even if the connection
// fails.
void FilterGraph::connect(IPin* ours, const WCHAR* theirs, bool fromOurs, const char* what) {
    IPin* pin = findPin(theirs);
    if (pin == nullptr) throw std::runtime_error("the filter lacks a pin");
    // Both ends are disconnected at the end, each held by a reference of its own.
    connected_.push_back(pin);
    ours->AddRef();
    connected_.push_back(ours);
    // The output pin is the one that opens the connection: ours for a source, the filter's for the
    // sink.
    const HRESULT result = fromOurs ? ours->Connect(pin, nullptr) : pin->Connect(ours, nullptr);
    if (FAILED(result)) throw std::runtime_error(what);
}

void FilterGraph::run() {
    if (running_) return;
    // Receivers start before the filters that feed them, so no sample meets a filter that is still
    // stopped.
    std::vector<IBaseFilter*> downstreamFirst = {sink_, filter_, source_};
    if (subtitleSource_ != nullptr) downstreamFirst.push_back(subtitleSource_);
    for (IBaseFilter* filter : downstreamFirst) filter->Pause();
    for (IBaseFilter* filter : downstreamFirst) filter->Run(0);
    running_ = true;
}

void FilterGraph::stop() {
    if (!running_) return;
    // The reverse of the order in run: the sources stop first, so nothing new enters the filter
    // while it stops.
    std::vector<IBaseFilter*> upstreamFirst = {source_, filter_, sink_};
    if (subtitleSource_ != nullptr) upstreamFirst.insert(upstreamFirst.begin(), subtitleSource_);
    for (IBaseFilter* filter : upstreamFirst) filter->Stop();
    running_ = false;
}

}  // namespace qumo::host
