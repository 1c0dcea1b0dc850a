/*
 * Copies video samples unchanged from the input pin to the output pin and counts the format
 * changes seen on the way. The base class drives it: the input type is checked first, the output
 * type is then offered from the input pin's current one, the buffer is agreed with the allocator,
 * and Transform runs for each sample. The counters are atomic, so another thread can read them
 * while samples flow.
 */
#include "pass_through.h"

#include <algorithm>
#include <new>

namespace qumo::test {

CUnknown* CALLBACK PassThrough::CreateInstance(LPUNKNOWN outer, HRESULT* result) {
    auto* filter = new (std::nothrow) PassThrough(outer);
    if (!filter && result) *result = E_OUTOFMEMORY;
    return filter;
}

PassThrough::PassThrough(LPUNKNOWN outer) : CVideoTransformFilter(NAME("Pass-through"), outer, kPassThroughId) {}

HRESULT PassThrough::CheckInputType(const CMediaType* input) {
    return IsEqualGUID(input->majortype, MEDIATYPE_Video) && !IsEqualGUID(input->subtype, kRefusedSubtype)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

// Only major type and subtype are compared, so the two format blocks may differ.
HRESULT PassThrough::CheckTransform(const CMediaType* input, const CMediaType* output) {
    return IsEqualGUID(input->majortype, output->majortype) && IsEqualGUID(input->subtype, output->subtype)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT PassThrough::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    request->cBuffers = 1;
    // A larger request is kept and a smaller one is raised to the minimum.
    request->cbBuffer = std::max(request->cbBuffer, kPassThroughBuffer);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr)) return hr;
    // An allocator may succeed and still grant less than was asked, so the granted size is checked
    // as well.
    return actual.cbBuffer < request->cbBuffer ? E_OUTOFMEMORY : S_OK;
}

HRESULT PassThrough::GetMediaType(int position, CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    // The only type offered is the input's, so the input pin must have its type before the output
    // is asked.
    return type->Set(m_pInput->CurrentMediaType());
}

HRESULT PassThrough::Transform(IMediaSample* input, IMediaSample* output) {
    ++transforms;
    if (m_pInput->SampleProps()->dwSampleFlags & AM_SAMPLE_TYPECHANGED) ++upstreamTypeChanges;
    AM_MEDIA_TYPE* changed = nullptr;
    // S_OK means that the sample carries a new type, and the returned copy is the caller's to
    // free.
    if (output->GetMediaType(&changed) == S_OK) {
        ++downstreamTypeChanges;
        DeleteMediaType(changed);
    }
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    if (FAILED(input->GetPointer(&from)) || FAILED(output->GetPointer(&to))) return E_POINTER;
    const long length = input->GetActualDataLength();
    if (length > output->GetSize()) return VFW_E_BUFFER_OVERFLOW;
    std::copy(from, from + length, to);
    output->SetActualDataLength(length);
    // S_FALSE makes the base class withhold the sample from the next filter without treating it as
    // an error.
    return input->IsPreroll() == S_OK ? S_FALSE : S_OK;
}

}  // namespace qumo::test
