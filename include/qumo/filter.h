/*
 * The Qumo DirectShow decoder filter: its class ids and the two interfaces that applications call. C++.
 *
 * Include the COM declarations first (<windows.h> on Windows). The filter is "Qumo Video Decoder 0007"; it gives
 * IDecoderSettings for either of its two ids and ISubtitleControl through its QueryInterface.
 *
 * IDecoderSettings is served by an object that the filter owns: it is not reference counted, its QueryInterface
 * answers E_NOINTERFACE with a null pointer and its AddRef and Release do nothing. It lives as long as the filter.
 * Every other method answers 0, or 1 for a value out of range, which changes nothing. A change reaches the decoder at
 * once, also during playback.
 *
 * The filter delivers only samples that the decoder wrote a picture into: that of a chunk that gives none (one that
 * the decoder refuses, headers alone, a B-VOP whose reference was forgotten) is dropped, as a preroll sample is.
 * At the end of a flush the decoder forgets the pictures that it holds back, as after a seek. At a stop it keeps
 * them until the first sample after the run, which tells whether the source moved meanwhile: where that sample is
 * a key frame (an I-VOP by its coding type, whatever the sample's sync-point flag says; for a chunk that holds no
 * VOP, a sample marked a sync point) the decoder forgets them, as at a flush. A source that goes on after a stop at
 * a P- or B-VOP so gets every picture of a straight decode; one that goes on at an I-VOP cannot be told from one
 * that moved to it, and loses the picture held back before it and the B-VOPs after it that refer to that picture.
 */
#ifndef QUMO_FILTER_H
#define QUMO_FILTER_H

inline constexpr CLSID CLSID_QumoVideoDecoder = {
    0x5E1C7A20, 0x4B8D, 0x4F61, {0x9A, 0x3E, 0x2C, 0x7D, 0x90, 0xB1, 0xF6, 0x54}};
inline constexpr CLSID CLSID_QumoHelpPage = {
    0x0C9F3B71, 0x6E25, 0x4A8C, {0xB4, 0x1D, 0x7F, 0x28, 0xE5, 0xA9, 0x03, 0xC2}};
inline constexpr IID IID_IDecoderSettings = {
    0x7A4E2C19, 0xD5B3, 0x4E70, {0x8C, 0x61, 0x93, 0xF0, 0xB2, 0xA4, 0x5D, 0x18}};
inline constexpr IID IID_IDecoderSettings2 = {
    0x3B8D6F42, 0x91A7, 0x4C05, {0xB2, 0xE9, 0x6D, 0x14, 0xC7, 0xF0, 0x3A, 0x85}};
inline constexpr IID IID_ISubtitleControl = {
    0xC26F1E84, 0x0A3D, 0x4B97, {0x95, 0xC2, 0xE8, 0xB7, 0x40, 0x1D, 0x6F, 0x39}};

/* Applications call these by position: the order is fixed. The Reserved methods answer 0 and do nothing. */
struct IDecoderSettings : IUnknown {
    /* 0 to 6: deblocking from 1 to 4, deringing as well at 5 and 6. */
    virtual HRESULT STDMETHODCALLTYPE GetPostprocessing(int* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPostprocessing(int level) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResetPostprocessing() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBrightness(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetContrast(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSaturation(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11(int) = 0;
    /* The film grain, 0 to 8; in force while the warmth filter is on. */
    virtual HRESULT STDMETHODCALLTYPE SetWarmthStrength(int strength) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWarmthStrength(int* strength) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResetWarmthStrength() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved15(int) = 0;
    /* The picture aspect of VideoInfo2 output types; 0 takes the frame's width or height. */
    virtual HRESULT STDMETHODCALLTYPE SetAspectRatio(int x, int y) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAspectRatio(int* x, int* y) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSmoothPlayback(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved19(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWarmthFilter(int on) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWarmthFilter(int* on) = 0;
    /* Nonzero offers UYVY too, and YV12 first. */
    virtual HRESULT STDMETHODCALLTYPE SetYuvExtendedMode(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExtendedOverlayMode(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved24(int) = 0;
    /* Nonzero offers VideoInfo2 output types and follows the stream's pixel aspect. */
    virtual HRESULT STDMETHODCALLTYPE SetExtendedOverlayMode(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved26(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved27(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDisableLogo(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved29(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved30(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved31(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved32(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved33(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved34(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved35(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved36() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved37() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved38() = 0;
    /* As SetPostprocessing; then draws the level into the picture when the stored setting "Show PP" is 1. */
    virtual HRESULT STDMETHODCALLTYPE SetPostprocessingWithIndicator(int level, int unused) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved40() = 0;
    /* 0 or 1: the level follows the processors' load, up to 4, or up to 6 with the automatic level 1. */
    virtual HRESULT STDMETHODCALLTYPE SetAutoPostprocessing(int on) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAutoPostprocessing(int* on) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAutoPostprocessingLevel(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAutoPostprocessingLevel(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisablePostprocessing(int* on) = 0;
    /* 0 or 1; 1 holds the decoder at level 0, 0 gives it the stored level back. */
    virtual HRESULT STDMETHODCALLTYPE SetDisablePostprocessing(int on) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved47(int, int) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeblockDeringLevels(int* deblock, int* dering) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved49(int, int, int) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved50(int, int, int) = 0;
    /* Deblocking 0 to 4 and deringing 0 to 2, both or neither. */
    virtual HRESULT STDMETHODCALLTYPE SetDeblockDeringLevels(int deblock, int dering) = 0;
    /* Nonzero decodes XVID, 3IV1 and 3IV2 streams; read when the input connects. */
    virtual HRESULT STDMETHODCALLTYPE SetSupportGenericMpeg4(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSupportGenericMpeg4(int* value) = 0;
    /* 0 while no stored settings were found, and notes that the caller knows; else 1. */
    virtual HRESULT STDMETHODCALLTYPE AcknowledgeDefaults() = 0;
};

/* The subtitles received on the pin "Subtitle Input" wait in a queue, which a flush, a stop and the pin's
 * disconnection empty; the first is drawn in its interval. */
struct ISubtitleControl : IUnknown {
    /* Drops the current subtitle. */
    virtual HRESULT STDMETHODCALLTYPE NextSubtitle() = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearSubtitles() = 0;
};

#endif
