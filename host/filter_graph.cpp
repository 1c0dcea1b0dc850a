#include "filter_graph.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qumo::host {

ChunkSource::ChunkSource(const CMediaType& type, long bufferSize)
    : CBaseFilter(NAME("Chunk source"), nullptr, &lock_, GUID_NULL), pin_(this, type, bufferSize) {}

CBasePin* ChunkSource::GetPin(int index) { return index == 0 ? &pin_ : nullptr; }

HRESULT ChunkSource::deliver(const Chunk& chunk) {
    IMediaSample* sample = nullptr;
    HRESULT result = pin_.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(result)) return result;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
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
    sample->Release();
    return result;
}

HRESULT ChunkSource::flush() {
    const HRESULT result = pin_.DeliverBeginFlush();
    if (FAILED(result)) return result;
    return pin_.DeliverEndFlush();
}

ChunkSource::Pin::Pin(ChunkSource* source, const CMediaType& type, long bufferSize)
    : CBaseOutputPin(NAME("Chunk source pin"), source, &source->lock_, nullptr, L"Out"),
      type_(type),
      bufferSize_(bufferSize) {}

HRESULT ChunkSource::Pin::CheckMediaType(const CMediaType* type) { return *type == type_ ? S_OK : S_FALSE; }

HRESULT ChunkSource::Pin::GetMediaType(int position, CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = type_;
    return S_OK;
}

HRESULT ChunkSource::Pin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    request->cBuffers = std::max(request->cBuffers, 1L);
    request->cbBuffer = std::max(request->cbBuffer, bufferSize_);
    request->cbAlign = std::max(request->cbAlign, 1L);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT result = allocator->SetProperties(request, &actual);
    if (FAILED(result)) return result;
    return actual.cbBuffer < request->cbBuffer ? E_OUTOFMEMORY : S_OK;
}

PictureSink::PictureSink(std::vector<GUID> subtypes)
    : CBaseFilter(NAME("Picture sink"), nullptr, &lock_, GUID_NULL), pin_(this, std::move(subtypes)) {}

CBasePin* PictureSink::GetPin(int index) { return index == 0 ? &pin_ : nullptr; }

void PictureSink::keep(IMediaSample* sample) {
    const CAutoLock lock(&lock_);
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr) return;
    AM_MEDIA_TYPE* type = nullptr;
    if (sample->GetMediaType(&type) == S_OK && type != nullptr) {
        lastSampleType_ = *type;
        DeleteMediaType(type);
    }
    const CMediaType& connection = pin_.CurrentMediaType();
    const BITMAPINFOHEADER* header = HeaderOfVideoType(&connection);
    const size_t pictureSize = header != nullptr ? GetBitmapSize(header) : 0;
    const size_t size = std::min(pictureSize, static_cast<size_t>(std::max<long>(sample->GetSize(), 0)));
    picture_.assign(data, data + size);
    REFERENCE_TIME stop = 0;
    if (FAILED(sample->GetTime(&lastStart_, &stop))) lastStart_ = -1;
    lastDiscontinuity_ = sample->IsDiscontinuity() == S_OK;
    ++pictures_;
}

PictureSink::Pin::Pin(PictureSink* sink, std::vector<GUID> subtypes)
    : CBaseInputPin(NAME("Picture sink pin"), sink, &sink->lock_, nullptr, L"In"),
      sink_(sink),
      subtypes_(std::move(subtypes)) {}

HRESULT PictureSink::Pin::CheckMediaType(const CMediaType* type) {
    if (type->majortype != MEDIATYPE_Video || HeaderOfVideoType(type) == nullptr) return S_FALSE;
    return std::find(subtypes_.begin(), subtypes_.end(), type->subtype) != subtypes_.end() ? S_OK : S_FALSE;
}

STDMETHODIMP PictureSink::Pin::Receive(IMediaSample* sample) {
    const HRESULT result = CBaseInputPin::Receive(sample);
    if (result != S_OK) return result;
    sink_->keep(sample);
    return S_OK;
}

STDMETHODIMP PictureSink::Pin::EndOfStream() {
    const CAutoLock lock(&sink_->lock_);
    ++sink_->endsOfStream_;
    return S_OK;
}

}  // namespace qumo::host
