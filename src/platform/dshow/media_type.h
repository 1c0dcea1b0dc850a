// CMediaType: an AM_MEDIA_TYPE that owns its format block (task memory, as every DirectShow peer frees it), and the
// free functions over bare AM_MEDIA_TYPEs. FOURCCMap turns a FourCC into its media subtype and back.
#pragma once

#include "platform/dshow/windows_types.h"

class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    explicit CMediaType(const GUID* majorType);
    explicit CMediaType(const AM_MEDIA_TYPE& type, HRESULT* result = nullptr);
    CMediaType(const CMediaType& type, HRESULT* result = nullptr);
    ~CMediaType();

    CMediaType& operator=(const CMediaType& type);
    CMediaType& operator=(const AM_MEDIA_TYPE& type);
    bool operator==(const CMediaType& type) const;
    bool operator!=(const CMediaType& type) const { return !(*this == type); }

    HRESULT Set(const CMediaType& type);
    HRESULT Set(const AM_MEDIA_TYPE& type);

    void SetType(const GUID* type) { majortype = *type; }
    void SetSubtype(const GUID* type) { subtype = *type; }
    void SetFormatType(const GUID* type) { formattype = *type; }
    BYTE* Format() const { return pbFormat; }

    void SetSampleSize(ULONG size);
    void SetVariableSize();
    void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }

    // A zeroed format block of `length` bytes in place of the old one; null when out of memory.
    BYTE* AllocFormatBuffer(ULONG length);
    // Keeps what fits of the old block; null, and the old block kept, when out of memory.
    BYTE* ReallocFormatBuffer(ULONG length);
    void InitMediaType();

    // Whether this type, where it is specified, agrees with `partial`'s specified fields.
    BOOL MatchesPartial(const CMediaType* partial) const;
    BOOL IsPartiallySpecified() const;
};

// A copy in task memory, freed by DeleteMediaType; null when out of memory.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
void FreeMediaType(AM_MEDIA_TYPE& type);
void DeleteMediaType(AM_MEDIA_TYPE* type);

// The bytes of an uncompressed picture of this header: rows padded to four bytes, times the height. 0 when the
// size does not fit in 32 bits.
DWORD GetBitmapSize(const BITMAPINFOHEADER* header);

// The bitmap header inside a VideoInfo or VideoInfo2 format block, or null when the type has neither or its block is
// shorter than the header it names.
const BITMAPINFOHEADER* HeaderOfVideoType(const AM_MEDIA_TYPE* type);
BITMAPINFOHEADER* HeaderOfVideoType(AM_MEDIA_TYPE* type);

class FOURCCMap : public GUID {
public:
    explicit FOURCCMap(DWORD fourcc);
    explicit FOURCCMap(const GUID* guid);
    DWORD GetFOURCC() const { return Data1; }
};
