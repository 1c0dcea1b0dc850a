#include "platform/dshow/graph/push_source.h"

#include <algorithm>
#include <new>

#include "platform/dshow/pins.h"

namespace qumo::dshow {

class PushSource::OutputPin final : public CBaseOutputPin {
public:
    OutputPin(PushSource* source, HRESULT* result)
        : CBaseOutputPin(NAME("Push source output"), source, &source->lock_, result, L"Output"), source_(source) {}

    HRESULT CheckMediaType(const CMediaType* type) override {
        return IsEqualGUID(type->majortype, source_->type_.majortype) &&
                       IsEqualGUID(type->subtype, source_->type_.subtype) &&
                       IsEqualGUID(type->formattype, source_->type_.formattype)
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position < 0) return E_INVALIDARG;
        if (position > 0) return VFW_S_NO_MORE_ITEMS;
        return type->Set(source_->type_);
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        request->cBuffers = std::max(1L, request->cBuffers);
        request->cbBuffer = std::max(request->cbBuffer, source_->bufferSize_);
        request->cbAlign = std::max(1L, request->cbAlign);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(request, &actual);
        if (FAILED(hr)) return hr;
        return actual.cbBuffer < source_->bufferSize_ ? E_FAIL : S_OK;
    }
    STDMETHODIMP Notify(IBaseFilter*, Quality) override { return S_OK; }

private:
    PushSource* source_;
};

PushSource* PushSource::create(const AM_MEDIA_TYPE& type, long bufferSize) {
    auto* source = new (std::nothrow) PushSource(type, bufferSize);
    if (!source) return nullptr;
    if (!source->pin_) {
        delete source;
        return nullptr;
    }
    source->AddRef();
    return source;
}

PushSource::PushSource(const AM_MEDIA_TYPE& type, long bufferSize)
    : CBaseFilter(NAME("Push source"), nullptr, &lock_, GUID_NULL), type_(type), bufferSize_(bufferSize) {
    HRESULT hr = S_OK;
    pin_ = new (std::nothrow) OutputPin(this, &hr);
}

PushSource::~PushSource() { delete pin_; }

CBasePin* PushSource::GetPin(int index) { return index == 0 ? pin_ : nullptr; }

IPin* PushSource::output() { return pin_; }

HRESULT PushSource::push(const Chunk& chunk) {
    if (static_cast<long long>(chunk.bytes.size()) > bufferSize_) return E_INVALIDARG;
    IMediaSample* sample = nullptr;
    REFERENCE_TIME start = chunk.start;
    REFERENCE_TIME stop = chunk.stop;
    const bool timed = chunk.start >= 0;
    HRESULT hr = pin_->GetDeliveryBuffer(&sample, timed ? &start : nullptr, timed ? &stop : nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::copy(chunk.bytes.begin(), chunk.bytes.end(), data);
    sample->SetActualDataLength(static_cast<long>(chunk.bytes.size()));
    if (timed) sample->SetTime(&start, chunk.stop >= 0 ? &stop : nullptr);
    sample->SetSyncPoint(chunk.syncPoint);
    sample->SetPreroll(chunk.preroll);
    sample->SetDiscontinuity(chunk.discontinuity);
    if (chunk.type) {
        CMediaType attached(*chunk.type);
        hr = sample->SetMediaType(&attached);
    }
    if (SUCCEEDED(hr)) hr = pin_->Deliver(sample);
    sample->Release();
    return hr;
}

HRESULT PushSource::endOfStream() { return pin_->DeliverEndOfStream(); }
HRESULT PushSource::beginFlush() { return pin_->DeliverBeginFlush(); }
HRESULT PushSource::endFlush() { return pin_->DeliverEndFlush(); }
HRESULT PushSource::newSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    return pin_->DeliverNewSegment(start, stop, rate);
}

}  // namespace qumo::dshow
