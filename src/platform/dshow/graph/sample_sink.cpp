#include "platform/dshow/graph/sample_sink.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/com_object.h"
#include "platform/dshow/pins.h"

namespace qumo::dshow {

// Hands out the buffers of a memory allocator, with the sink's pending type on the next one.
class SampleSink::Allocator final : public ComObject<IMemAllocator, IID_IMemAllocator> {
public:
    Allocator(SampleSink* sink, IMemAllocator* inner) : sink_(sink), inner_(inner) {}
    ~Allocator() override { inner_->Release(); }

    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
        return inner_->SetProperties(request, actual);
    }
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* properties) override { return inner_->GetProperties(properties); }
    STDMETHODIMP Commit() override { return inner_->Commit(); }
    STDMETHODIMP Decommit() override { return inner_->Decommit(); }
    STDMETHODIMP GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags) override {
        const HRESULT hr = inner_->GetBuffer(sample, start, stop, flags);
        if (FAILED(hr)) return hr;
        std::shared_ptr<CMediaType> pending;
        {
            std::lock_guard lock(sink_->recordsMutex_);
            pending.swap(sink_->pendingType_);
        }
        if (pending) (*sample)->SetMediaType(pending.get());
        return hr;
    }
    STDMETHODIMP ReleaseBuffer(IMediaSample* sample) override { return inner_->ReleaseBuffer(sample); }

private:
    SampleSink* sink_;
    IMemAllocator* inner_;
};

class SampleSink::InputPin final : public CBaseInputPin {
public:
    InputPin(SampleSink* sink, HRESULT* result)
        : CBaseInputPin(NAME("Sample sink input"), sink, &sink->lock_, result, L"Input"), sink_(sink) {}

    HRESULT CheckMediaType(const CMediaType* type) override {
        return !sink_->accepts_ || sink_->accepts_(*type) ? S_OK : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position < 0) return E_INVALIDARG;
        if (position >= static_cast<int>(sink_->preferred_.size())) return VFW_S_NO_MORE_ITEMS;
        return type->Set(sink_->preferred_[static_cast<size_t>(position)]);
    }
    STDMETHODIMP GetAllocator(IMemAllocator** allocator) override {
        if (!allocator) return E_POINTER;
        *allocator = nullptr;
        IMemAllocator* inner = nullptr;
        const HRESULT hr = CreateMemoryAllocator(&inner);
        if (FAILED(hr)) return hr;
        *allocator = newReferenced<Allocator>(sink_, inner);
        if (*allocator) return S_OK;
        inner->Release();
        return E_OUTOFMEMORY;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override {
        const HRESULT hr = CBaseInputPin::Receive(sample);
        if (hr != S_OK) return hr;
        // A sample that cannot be recorded is refused, as a renderer short of memory would refuse it.
        try {
            record(sample);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    STDMETHODIMP EndOfStream() override {
        std::lock_guard lock(sink_->recordsMutex_);
        ++sink_->endOfStreams_;
        return S_OK;
    }
    STDMETHODIMP BeginFlush() override {
        {
            std::lock_guard lock(sink_->recordsMutex_);
            ++sink_->beginFlushes_;
        }
        return CBaseInputPin::BeginFlush();
    }
    STDMETHODIMP EndFlush() override {
        {
            std::lock_guard lock(sink_->recordsMutex_);
            ++sink_->endFlushes_;
        }
        return CBaseInputPin::EndFlush();
    }
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
        try {
            std::lock_guard lock(sink_->recordsMutex_);
            sink_->segments_.push_back({start, stop, rate});
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return CBaseInputPin::NewSegment(start, stop, rate);
    }

private:
    void record(IMediaSample* sample) {
        ReceivedSample record{};
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const long length = std::clamp(sample->GetActualDataLength(), 0L, sample->GetSize());
        if (data) record.bytes.assign(data, data + length);
        record.capacity = sample->GetSize();
        record.timed = sample->GetTime(&record.start, &record.stop) == S_OK;
        record.syncPoint = sample->IsSyncPoint() == S_OK;
        record.preroll = sample->IsPreroll() == S_OK;
        record.discontinuity = sample->IsDiscontinuity() == S_OK;
        AM_MEDIA_TYPE* attached = nullptr;
        if (sample->GetMediaType(&attached) == S_OK && attached) {
            const std::unique_ptr<AM_MEDIA_TYPE, void (*)(AM_MEDIA_TYPE*)> type(attached, DeleteMediaType);
            record.type = std::make_shared<CMediaType>(*type);
            SetMediaType(record.type.get());
        }
        std::lock_guard lock(sink_->recordsMutex_);
        sink_->samples_.push_back(std::move(record));
    }

    SampleSink* sink_;
};

SampleSink* SampleSink::create(Rule accepts, std::vector<CMediaType> preferred) {
    auto* sink = new (std::nothrow) SampleSink(std::move(accepts), std::move(preferred));
    if (!sink) return nullptr;
    if (!sink->pin_) {
        delete sink;
        return nullptr;
    }
    sink->AddRef();
    return sink;
}

SampleSink::Rule SampleSink::videoSubtypes(std::vector<GUID> subtypes) {
    return [subtypes = std::move(subtypes)](const CMediaType& type) {
        if (!IsEqualGUID(type.majortype, MEDIATYPE_Video)) return false;
        return std::any_of(subtypes.begin(), subtypes.end(),
                           [&](const GUID& subtype) { return IsEqualGUID(subtype, type.subtype); });
    };
}

SampleSink::SampleSink(Rule accepts, std::vector<CMediaType> preferred)
    : CBaseFilter(NAME("Sample sink"), nullptr, &lock_, GUID_NULL),
      accepts_(std::move(accepts)),
      preferred_(std::move(preferred)) {
    HRESULT hr = S_OK;
    pin_ = new (std::nothrow) InputPin(this, &hr);
}

SampleSink::~SampleSink() { delete pin_; }

CBasePin* SampleSink::GetPin(int index) { return index == 0 ? pin_ : nullptr; }

IPin* SampleSink::input() { return pin_; }

std::vector<ReceivedSample> SampleSink::samples() {
    std::lock_guard lock(recordsMutex_);
    return samples_;
}

int SampleSink::sampleCount() {
    std::lock_guard lock(recordsMutex_);
    return static_cast<int>(samples_.size());
}

std::vector<std::uint8_t> SampleSink::lastBytes() {
    std::lock_guard lock(recordsMutex_);
    return samples_.empty() ? std::vector<std::uint8_t>() : samples_.back().bytes;
}

int SampleSink::endOfStreams() {
    std::lock_guard lock(recordsMutex_);
    return endOfStreams_;
}

int SampleSink::beginFlushes() {
    std::lock_guard lock(recordsMutex_);
    return beginFlushes_;
}

int SampleSink::endFlushes() {
    std::lock_guard lock(recordsMutex_);
    return endFlushes_;
}

std::vector<Segment> SampleSink::segments() {
    std::lock_guard lock(recordsMutex_);
    return segments_;
}

CMediaType SampleSink::connectionType() {
    CAutoLock lock(&lock_);
    return pin_->CurrentMediaType();
}

HRESULT SampleSink::sendQuality(REFERENCE_TIME late, REFERENCE_TIME timestamp) {
    IPin* upstream = pin_->GetConnected();
    if (!upstream) return VFW_E_NOT_CONNECTED;
    IQualityControl* control = nullptr;
    HRESULT hr = upstream->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&control));
    if (FAILED(hr)) return hr;
    hr = control->Notify(this, Quality{late > 0 ? Flood : Famine, 1000, late, timestamp});
    control->Release();
    return hr;
}

void SampleSink::attachToNextBuffer(const AM_MEDIA_TYPE& type) {
    auto pending = std::make_shared<CMediaType>(type);
    std::lock_guard lock(recordsMutex_);
    pendingType_ = std::move(pending);
}

}  // namespace qumo::dshow
