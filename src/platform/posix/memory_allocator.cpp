// The system's memory allocator: a fixed pool of samples over buffers of one size, handed out by GetBuffer and
// returned when their last reference goes. Each sample out of the pool keeps the allocator alive.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/com_object.h"
#include "platform/posix/system_classes.h"

#define VFW_S_NO_STOP_TIME ((HRESULT)0x00040270L)
#define VFW_E_TIMEOUT ((HRESULT)0x8004022EL)
#define VFW_E_MEDIA_TIME_NOT_SET ((HRESULT)0x80040251L)

namespace qumo::posix {

// Makes a deep copy with its own format block and its own reference on pUnk, to be freed with
// deleteMediaType. Null means that memory ran out.
AM_MEDIA_TYPE* copyMediaType(const AM_MEDIA_TYPE& source) {
    auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!copy) return nullptr;
    *copy = source;
    // The assignment has just copied the source's pointer, which the copy must not keep or free. A
    // source with a length but no block ends up with neither.
    copy->pbFormat = nullptr;
    copy->cbFormat = 0;
    if (source.cbFormat && source.pbFormat) {
        copy->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source.cbFormat));
        if (!copy->pbFormat) {
            // deleteMediaType would be wrong here: it would release pUnk, on which the copy has
            // taken no reference yet.
            CoTaskMemFree(copy);
            return nullptr;
        }
        std::memcpy(copy->pbFormat, source.pbFormat, source.cbFormat);
        copy->cbFormat = source.cbFormat;
    }
    if (copy->pUnk) copy->pUnk->AddRef();
    return copy;
}

// Frees the structure itself as well, so it is meant for types from copyMediaType or others
// allocated with CoTaskMemAlloc, not for one on the stack.
void deleteMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return;
    CoTaskMemFree(type->pbFormat);
    if (type->pUnk) type->pUnk->Release();
    CoTaskMemFree(type);
}

namespace {

class MemoryAllocator;

// One buffer of the pool with its properties, used over and over: GetBuffer hands it out after
// prepare, and the last Release gives it back instead of deleting it. The properties have no lock
// of their own, so threads sharing a sample must keep their changes apart. The bare owner_ pointer
// stays valid because each sample handed out holds a reference on the allocator.
class MediaSample final : public ComObject<IMediaSample2, IID_IMediaSample, IID_IMediaSample2> {
public:
    MediaSample(MemoryAllocator* owner, BYTE* memory, BYTE* buffer, long size)
        : owner_(owner), memory_(memory), buffer_(buffer), size_(size) {}
    ~MediaSample() override {
        deleteMediaType(type_);
        std::free(memory_);
    }

    // Fresh properties for the next use; the caller holds the allocator's lock.
    void prepare() {
        // This one reference is the one GetBuffer passes to its caller.
        refs_ = 1;
        flags_ = 0;
        // Until a length is set, the whole buffer counts as data.
        actual_ = size_;
        start_ = stop_ = mediaStart_ = mediaStop_ = 0;
        mediaTimeValid_ = false;
        typeSpecific_ = 0;
        streamId_ = 0;
        deleteMediaType(type_);
        type_ = nullptr;
    }

    // A sample goes back to its pool with its last reference.
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetPointer(BYTE** buffer) override {
        if (!buffer) return E_POINTER;
        *buffer = buffer_;
        return S_OK;
    }
    STDMETHODIMP_(long) GetSize() override { return size_; }
    STDMETHODIMP GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override {
        if (!start || !stop) return E_POINTER;
        if (!(flags_ & AM_SAMPLE_TIMEVALID)) return VFW_E_SAMPLE_TIME_NOT_SET;
        *start = start_;
        // Without a stop time the sample is given the shortest length, one unit. The result is a
        // success code other than S_OK, so callers that need a real stop time must look for it.
        if (flags_ & AM_SAMPLE_STOPVALID) {
            *stop = stop_;
            return S_OK;
        }
        *stop = start_ + 1;
        return VFW_S_NO_STOP_TIME;
    }
    STDMETHODIMP SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override {
        // Both flags are cleared first, so a null start removes both times, and a stop without a
        // start is ignored.
        flags_ &= ~(AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID);
        if (start) {
            start_ = *start;
            flags_ |= AM_SAMPLE_TIMEVALID;
            if (stop) {
                stop_ = *stop;
                flags_ |= AM_SAMPLE_STOPVALID;
            }
        }
        return S_OK;
    }
    STDMETHODIMP IsSyncPoint() override { return flag(AM_SAMPLE_SPLICEPOINT); }
    STDMETHODIMP SetSyncPoint(BOOL on) override { return setFlag(AM_SAMPLE_SPLICEPOINT, on); }
    STDMETHODIMP IsPreroll() override { return flag(AM_SAMPLE_PREROLL); }
    STDMETHODIMP SetPreroll(BOOL on) override { return setFlag(AM_SAMPLE_PREROLL, on); }
    STDMETHODIMP_(long) GetActualDataLength() override { return actual_; }
    STDMETHODIMP SetActualDataLength(long length) override {
        if (length < 0 || length > size_) return VFW_E_BUFFER_OVERFLOW;
        actual_ = length;
        return S_OK;
    }
    // The caller gets a copy of its own to free. S_FALSE with a null pointer means that the sample
    // carries no type.
    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** type) override {
        if (!type) return E_POINTER;
        *type = nullptr;
        if (!type_) return S_FALSE;
        *type = copyMediaType(*type_);
        return *type ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* type) override {
        AM_MEDIA_TYPE* copy = nullptr;
        // The copy is made before the old type goes: a failure leaves the sample as it was, and
        // passing the sample's own type, as GetProperties lends it, still works.
        if (type && !(copy = copyMediaType(*type))) return E_OUTOFMEMORY;
        deleteMediaType(type_);
        type_ = copy;
        if (copy) {
            flags_ |= AM_SAMPLE_TYPECHANGED;
        } else {
            flags_ &= ~AM_SAMPLE_TYPECHANGED;
        }
        return S_OK;
    }
    STDMETHODIMP IsDiscontinuity() override { return flag(AM_SAMPLE_DATADISCONTINUITY); }
    STDMETHODIMP SetDiscontinuity(BOOL on) override { return setFlag(AM_SAMPLE_DATADISCONTINUITY, on); }
    STDMETHODIMP GetMediaTime(LONGLONG* start, LONGLONG* stop) override {
        if (!start || !stop) return E_POINTER;
        if (!mediaTimeValid_) return VFW_E_MEDIA_TIME_NOT_SET;
        *start = mediaStart_;
        *stop = mediaStop_;
        return S_OK;
    }
    // A null start removes the media times; otherwise both pointers are needed.
    STDMETHODIMP SetMediaTime(LONGLONG* start, LONGLONG* stop) override {
        if (!start) {
            mediaTimeValid_ = false;
            return S_OK;
        }
        if (!stop) return E_POINTER;
        mediaStart_ = *start;
        mediaStop_ = *stop;
        mediaTimeValid_ = true;
        return S_OK;
    }

    STDMETHODIMP GetProperties(DWORD size, BYTE* properties) override {
        if (!properties) return E_POINTER;
        AM_SAMPLE2_PROPERTIES p{};
        // A caller with a shorter structure gets just the leading fields that fit, and cbData
        // tells how many bytes were written.
        p.cbData = std::min<DWORD>(size, sizeof p);
        p.dwTypeSpecificFlags = typeSpecific_;
        p.dwSampleFlags = flags_;
        p.lActual = actual_;
        p.tStart = start_;
        p.tStop = stop_;
        p.dwStreamId = streamId_;
        p.pMediaType = type_;  // owned by the sample, as the interface lends it
        p.pbBuffer = buffer_;
        p.cbBuffer = size_;
        std::memcpy(properties, &p, p.cbData);
        return S_OK;
    }
    STDMETHODIMP SetProperties(DWORD size, const BYTE* properties) override {
        if (!properties) return E_POINTER;
        // The smallest size accepted covers the fields up to and including tStop; those from
        // dwStreamId on are optional.
        constexpr DWORD kThroughTimes = offsetof(AM_SAMPLE2_PROPERTIES, dwStreamId);
        if (size < kThroughTimes || size > sizeof(AM_SAMPLE2_PROPERTIES)) return E_INVALIDARG;
        AM_SAMPLE2_PROPERTIES p{};
        // Copying into a zeroed structure makes fields beyond the caller's size read as zero
        // instead of bytes past its end.
        std::memcpy(&p, properties, size);
        if (p.lActual < 0 || p.lActual > size_) return VFW_E_BUFFER_OVERFLOW;
        // pbBuffer follows pMediaType, so this size shows that the caller's structure holds the
        // type pointer. The type comes first because copying it can fail, and nothing else has
        // been changed by then.
        if ((p.dwSampleFlags & AM_SAMPLE_TYPECHANGED) && size >= offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer)) {
            if (HRESULT hr = SetMediaType(p.pMediaType); FAILED(hr)) return hr;
        }
        typeSpecific_ = p.dwTypeSpecificFlags;
        flags_ = p.dwSampleFlags;
        // The flag must not announce a type that the sample does not hold, as when the caller sets
        // it with a null type or a short structure.
        if (!type_) flags_ &= ~AM_SAMPLE_TYPECHANGED;
        // pbBuffer and cbBuffer from the caller are ignored; the sample keeps the buffer it was
        // made with.
        actual_ = p.lActual;
        start_ = p.tStart;
        stop_ = p.tStop;
        if (size > kThroughTimes) streamId_ = p.dwStreamId;
        return S_OK;
    }

private:
    // S_FALSE is a success code too, so callers must compare with S_OK rather than use SUCCEEDED.
    HRESULT flag(DWORD bit) const { return (flags_ & bit) ? S_OK : S_FALSE; }
    HRESULT setFlag(DWORD bit, BOOL on) {
        flags_ = on ? flags_ | bit : flags_ & ~bit;
        return S_OK;
    }

    MemoryAllocator* owner_;
    // The start of the allocated block, which is what gets freed; buffer_ points into it, past the
    // prefix and aligned.
    BYTE* memory_;
    BYTE* buffer_;
    long size_;
    DWORD flags_ = 0;
    long actual_ = 0;
    REFERENCE_TIME start_ = 0;
    REFERENCE_TIME stop_ = 0;
    LONGLONG mediaStart_ = 0;
    LONGLONG mediaStop_ = 0;
    bool mediaTimeValid_ = false;
    DWORD typeSpecific_ = 0;
    DWORD streamId_ = 0;
    AM_MEDIA_TYPE* type_ = nullptr;
};

// The calls go in the order SetProperties, Commit, GetBuffer and Decommit, with mutex_ guarding
// the state. samples_ owns the whole pool, free_ lists those ready to hand out, and outstanding_
// counts the rest, so between calls samples_.size() equals free_.size() plus outstanding_.
class MemoryAllocator final : public ComObject<IMemAllocator, IID_IMemAllocator> {
public:
    // No sample can be out at this point, as each one out holds a reference on the allocator.
    ~MemoryAllocator() override { freeSamples(); }

    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
        if (!request || !actual) return E_POINTER;
        std::lock_guard lock(mutex_);
        if (committed_) return VFW_E_ALREADY_COMMITTED;
        // After a Decommit the pool lives on until its last sample returns, and its buffers still
        // have the old size.
        if (!samples_.empty()) return VFW_E_BUFFERS_OUTSTANDING;
        // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16
        // and is refused. The rounding in allocate depends on this.
        if (request->cbAlign <= 0 || (request->cbAlign & (request->cbAlign - 1)) != 0) return VFW_E_BADALIGN;
        constexpr long long kMostBytes = 1LL << 31;
        // A request for no buffers gets one, which the caller sees in actual.
        const long long buffers = std::max(1L, request->cBuffers);
        const long long each = static_cast<long long>(std::max(0L, request->cbBuffer)) +
                               std::max(0L, request->cbPrefix) + request->cbAlign;
        // The limit of 2 GiB holds for one buffer and for the pool together, with prefix and
        // alignment: four buffers of 600000000 bytes are refused although one would pass.
        if (request->cbBuffer < 0 || request->cbPrefix < 0 || each >= kMostBytes || buffers * each >= kMostBytes) {
            return E_OUTOFMEMORY;
        }
        properties_ = {static_cast<long>(buffers), request->cbBuffer, request->cbAlign, request->cbPrefix};
        propertiesSet_ = true;
        *actual = properties_;
        return S_OK;
    }
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* properties) override {
        if (!properties) return E_POINTER;
        std::lock_guard lock(mutex_);
        *properties = properties_;
        return S_OK;
    }
    STDMETHODIMP Commit() override {
        std::lock_guard lock(mutex_);
        if (!propertiesSet_) return VFW_E_SIZENOTSET;
        if (committed_) return S_OK;
        // The pool may still exist when Commit follows a Decommit with samples out. It is then
        // taken up again, and its properties still match, since SetProperties refuses changes
        // meanwhile.
        if (samples_.empty() && !allocate()) return E_OUTOFMEMORY;
        committed_ = true;
        return S_OK;
    }
    STDMETHODIMP Decommit() override {
        {
            std::lock_guard lock(mutex_);
            committed_ = false;
            // With samples still out the pool has to stay; the ReleaseBuffer that brings back the
            // last one frees it.
            if (outstanding_ == 0) freeSamples();
        }
        // Wakes the threads blocked in GetBuffer, which then find the allocator decommitted and
        // give up.
        returned_.notify_all();
        return S_OK;
    }
    STDMETHODIMP GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags) override {
        if (!sample) return E_POINTER;
        *sample = nullptr;
        std::unique_lock lock(mutex_);
        for (;;) {
            // Tested again after each wake-up, and before the free list, so a Decommit ends the
            // wait even if a sample has come back.
            if (!committed_) return VFW_E_NOT_COMMITTED;
            if (!free_.empty()) break;
            if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
            returned_.wait(lock);
        }
        MediaSample* next = free_.back();
        free_.pop_back();
        ++outstanding_;
        next->prepare();
        // Paired with the Release at the end of ReleaseBuffer.
        AddRef();
        lock.unlock();
        // The lock is no longer needed: the sample has left the free list and no one else has its
        // pointer yet.
        next->SetTime(start, start ? stop : nullptr);
        *sample = next;
        return S_OK;
    }
    // Reached from MediaSample::Release when the last reference goes. The cast relies on the
    // sample being one of this allocator's.
    STDMETHODIMP ReleaseBuffer(IMediaSample* sample) override {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(static_cast<MediaSample*>(sample));
            --outstanding_;
            if (!committed_ && outstanding_ == 0) freeSamples();
        }
        returned_.notify_all();
        // This may drop the last reference and delete the allocator, so it comes after the unlock
        // and the wake-up, and no member may be used after it.
        Release();
        return S_OK;
    }

private:
    bool allocate() {
        const auto align = static_cast<std::uintptr_t>(properties_.cbAlign);
        // The extra align - 1 bytes leave room for rounding up. With prefix 4, size 100 and
        // alignment 16 the block has 119 bytes; at 0x1010 the buffer moves from 0x1014 to 0x1020
        // and ends at 0x1084, within the block's end at 0x1087.
        const size_t bytes = static_cast<size_t>(properties_.cbPrefix) + properties_.cbBuffer + align - 1;
        for (long i = 0; i < properties_.cBuffers; ++i) {
            // Zeroed, as the system's buffers come from fresh pages: a sample never holds bytes of the heap, not even
            // where a picture leaves bytes unwritten.
            auto* memory = static_cast<BYTE*>(std::calloc(bytes ? bytes : 1, 1));
            const auto address = reinterpret_cast<std::uintptr_t>(memory) + properties_.cbPrefix;
            auto* buffer = reinterpret_cast<BYTE*>((address + align - 1) & ~(align - 1));
            auto* sample =
                memory ? new (std::nothrow) MediaSample(this, memory, buffer, properties_.cbBuffer) : nullptr;
            if (!sample) {
                std::free(memory);
                // Drops the samples made so far as well, so a later Commit finds an empty pool and
                // starts afresh.
                freeSamples();
                return false;
            }
            samples_.push_back(sample);
            free_.push_back(sample);
        }
        return true;
    }
    // Call it with the lock held, or from the destructor, and with no sample out: the samples are
    // deleted whatever their reference counts.
    void freeSamples() {
        for (MediaSample* sample : samples_) delete sample;
        samples_.clear();
        free_.clear();
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    ALLOCATOR_PROPERTIES properties_{};
    bool propertiesSet_ = false;
    bool committed_ = false;
    long outstanding_ = 0;
    std::vector<MediaSample*> samples_;
    std::vector<MediaSample*> free_;
};

ULONG MediaSample::Release() {
    // The count is kept in a local because ReleaseBuffer may delete this sample or let another
    // thread take it again; no member may be read after that call.
    const ULONG left = --refs_;
    if (left == 0) owner_->ReleaseBuffer(this);
    return left;
}

}  // namespace

HRESULT createMemoryAllocator(REFIID iid, void** object) { return createObject<MemoryAllocator>(iid, object); }

}  // namespace qumo::posix
