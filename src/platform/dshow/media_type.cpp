#include "platform/dshow/media_type.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr GUID kFourCCBase = {0, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

}  // namespace

CMediaType::CMediaType() { InitMediaType(); }

CMediaType::CMediaType(const GUID* majorType) {
    InitMediaType();
    majortype = *majorType;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& type, HRESULT* result) {
    InitMediaType();
    const HRESULT hr = CopyMediaType(this, &type);
    if (result) *result = hr;
}

CMediaType::CMediaType(const CMediaType& type, HRESULT* result)
    : CMediaType(static_cast<const AM_MEDIA_TYPE&>(type), result) {}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const CMediaType& type) {
    Set(type);
    return *this;
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& type) {
    Set(type);
    return *this;
}

bool CMediaType::operator==(const CMediaType& type) const {
    return IsEqualGUID(majortype, type.majortype) && IsEqualGUID(subtype, type.subtype) &&
           IsEqualGUID(formattype, type.formattype) && cbFormat == type.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, type.pbFormat, cbFormat) == 0);
}

HRESULT CMediaType::Set(const CMediaType& type) { return Set(static_cast<const AM_MEDIA_TYPE&>(type)); }

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& type) {
    if (&type == this) return S_OK;
    FreeMediaType(*this);
    const HRESULT hr = CopyMediaType(this, &type);
    return FAILED(hr) ? E_OUTOFMEMORY : S_OK;
}

void CMediaType::SetSampleSize(ULONG size) {
    if (size == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = size;
    }
}

void CMediaType::SetVariableSize() { bFixedSizeSamples = FALSE; }

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
    if (!block) return nullptr;
    std::memset(block, 0, length ? length : 1);
    CoTaskMemFree(pbFormat);
    pbFormat = block;
    cbFormat = length;
    return block;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length) {
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
    if (!block) return nullptr;
    std::memset(block, 0, length ? length : 1);
    if (pbFormat) std::memcpy(block, pbFormat, cbFormat < length ? cbFormat : length);
    CoTaskMemFree(pbFormat);
    pbFormat = block;
    cbFormat = length;
    return block;
}

void CMediaType::InitMediaType() {
    std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

BOOL CMediaType::IsPartiallySpecified() const {
    return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(formattype, GUID_NULL);
}

BOOL CMediaType::MatchesPartial(const CMediaType* partial) const {
    if (!IsEqualGUID(partial->majortype, GUID_NULL) && !IsEqualGUID(majortype, partial->majortype)) return FALSE;
    if (!IsEqualGUID(partial->subtype, GUID_NULL) && !IsEqualGUID(subtype, partial->subtype)) return FALSE;
    if (!IsEqualGUID(partial->formattype, GUID_NULL)) {
        if (!IsEqualGUID(formattype, partial->formattype) || cbFormat != partial->cbFormat) return FALSE;
        if (cbFormat && std::memcmp(pbFormat, partial->pbFormat, cbFormat) != 0) return FALSE;
    }
    return TRUE;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
    auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!type) return nullptr;
    if (FAILED(CopyMediaType(type, source))) {
        CoTaskMemFree(type);
        return nullptr;
    }
    return type;
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
    *target = *source;
    target->pbFormat = nullptr;
    target->cbFormat = 0;
    if (source->cbFormat && source->pbFormat) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (!target->pbFormat) {
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
        target->cbFormat = source->cbFormat;
    }
    if (target->pUnk) target->pUnk->AddRef();
    return S_OK;
}

void FreeMediaType(AM_MEDIA_TYPE& type) {
    CoTaskMemFree(type.pbFormat);
    type.pbFormat = nullptr;
    type.cbFormat = 0;
    if (type.pUnk) {
        type.pUnk->Release();
        type.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return;
    FreeMediaType(*type);
    CoTaskMemFree(type);
}

DWORD GetBitmapSize(const BITMAPINFOHEADER* header) {
    if (!header || header->biWidth < 0) return 0;
    const auto bitsPerRow = static_cast<unsigned long long>(header->biWidth) * header->biBitCount;
    const unsigned long long bytesPerRow = (bitsPerRow + 31) / 32 * 4;
    const long long height = header->biHeight;
    const auto rows = static_cast<unsigned long long>(height < 0 ? -height : height);
    // Both factors are below 2^48, so the test needs no wider product.
    if (bytesPerRow != 0 && rows > 0xFFFFFFFFull / bytesPerRow) return 0;
    return static_cast<DWORD>(bytesPerRow * rows);
}

const BITMAPINFOHEADER* HeaderOfVideoType(const AM_MEDIA_TYPE* type) {
    if (!type || !type->pbFormat) return nullptr;
    size_t offset = 0;
    if (IsEqualGUID(type->formattype, FORMAT_VideoInfo)) {
        offset = offsetof(VIDEOINFOHEADER, bmiHeader);
    } else if (IsEqualGUID(type->formattype, FORMAT_VideoInfo2)) {
        offset = offsetof(VIDEOINFOHEADER2, bmiHeader);
    } else {
        return nullptr;
    }
    if (type->cbFormat < offset + sizeof(BITMAPINFOHEADER)) return nullptr;
    return reinterpret_cast<const BITMAPINFOHEADER*>(type->pbFormat + offset);
}

BITMAPINFOHEADER* HeaderOfVideoType(AM_MEDIA_TYPE* type) {
    return const_cast<BITMAPINFOHEADER*>(HeaderOfVideoType(static_cast<const AM_MEDIA_TYPE*>(type)));
}

FOURCCMap::FOURCCMap(DWORD fourcc) : GUID(kFourCCBase) { Data1 = fourcc; }

FOURCCMap::FOURCCMap(const GUID* guid) : GUID(*guid) {}
