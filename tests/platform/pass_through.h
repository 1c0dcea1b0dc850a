// The least transform filter: each input sample is copied to one output sample of the same type. It records what
// the base classes showed it, and drops a preroll sample as a decoder does.
#pragma once

#include <atomic>

#include "platform/dshow/streams.h"

namespace qumo::test {

inline constexpr CLSID kPassThroughId = {0x4A1C2E6B, 0x90D3, 0x4F27, {0xB8, 0x15, 0x6E, 0x0C, 0x7A, 0x32, 0xD9, 0x41}};
inline constexpr long kPassThroughBuffer = 4096;
// A video subtype that the pass-through refuses as input.
inline constexpr GUID kRefusedSubtype = {0x46464F52, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

class PassThrough : public CVideoTransformFilter {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* result);
    explicit PassThrough(LPUNKNOWN outer);

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT Transform(IMediaSample* input, IMediaSample* output) override;

    std::atomic<int> transforms{0};
    std::atomic<int> upstreamTypeChanges{0};
    std::atomic<int> downstreamTypeChanges{0};
};

}  // namespace qumo::test
