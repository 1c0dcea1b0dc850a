// The filter's user settings: the record, its store in the current user's registry, and IDecoderSettings over it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/dshow/windows_types.h"
#include "qumo/decoder.h"
#include "qumo/filter.h"

namespace qumo::filter {

struct DecoderSettings {
    int32_t autoPostprocessingLevel;  // 1 raises the top automatic level from 4 to 6
    int32_t autoPostprocessing;
    int32_t disablePostprocessing;
    int32_t deringLevel;   // stored as a bit mask
    int32_t deblockLevel;  // stored as a bit mask
    int32_t postprocessingLevel;
    int32_t warmthFilter;
    int32_t warmthStrength;
    int32_t brightness;
    int32_t contrast;
    int32_t saturation;
    int32_t aspectRatioX;  // of VideoInfo2 output types; 0 for the frame's
    int32_t aspectRatioY;
    int32_t yuvExtendedMode;
    int32_t extendedOverlayMode;
    int32_t disableLogo;
    int32_t smoothPlayback;
    int32_t forceColorMode;  // kept and never read
    int32_t supportGenericMpeg4;
    int32_t word19;
    int32_t defaultsInUse;  // not stored: 1 until a load succeeds
    int32_t defaultsAcknowledged;
};
static_assert(sizeof(DecoderSettings) == 22 * 4);

DecoderSettings defaultSettings();

inline constexpr char kSettingsKey[] = "Software\\QumoNetworks\\Qumo4Windows";
inline constexpr char kSettingsKeyClass[] = "CONFIG";

struct SettingsRegistryEntry {
    const char* name;
    int32_t DecoderSettings::*word;
    bool storedAsMask;  // the record keeps the number of set bits
};
extern const SettingsRegistryEntry kSettingsRegistryTable[19];

int countSetBits(uint32_t mask);

// All or nothing: true when every value of the table was there as a REG_DWORD, and then `loaded` holds them.
// Creates the key, empty, when it is missing.
bool loadSettingsFromRegistry(DecoderSettings& loaded);

// "Show PP": 1 only when stored as a REG_DWORD 1; nothing when the settings key cannot be had.
std::optional<int32_t> readShowPostprocessing();

// IDecoderSettings over the filter's record. Not reference counted: the filter owns and deletes it. Each setter
// stores its value and forwards it to the codec under `codecLock`, which the filter also holds around each of its own
// calls into the codec, so that a setter on another thread never overlaps a decode or the release.
class CDecoderSettings final : public IDecoderSettings {
public:
    CDecoderSettings(DecoderSettings* settings, DecoderEntry entry, void* handle, std::recursive_mutex& codecLock);
    ~CDecoderSettings() = default;

    void bind(DecoderSettings* settings, DecoderEntry entry, void* handle);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetPostprocessing(int* level) override;
    HRESULT STDMETHODCALLTYPE SetPostprocessing(int level) override;
    HRESULT STDMETHODCALLTYPE ResetPostprocessing() override;
    HRESULT STDMETHODCALLTYPE SetBrightness(int value) override;
    HRESULT STDMETHODCALLTYPE Reserved7(int) override;
    HRESULT STDMETHODCALLTYPE SetContrast(int value) override;
    HRESULT STDMETHODCALLTYPE Reserved9(int) override;
    HRESULT STDMETHODCALLTYPE SetSaturation(int value) override;
    HRESULT STDMETHODCALLTYPE Reserved11(int) override;
    HRESULT STDMETHODCALLTYPE SetWarmthStrength(int strength) override;
    HRESULT STDMETHODCALLTYPE GetWarmthStrength(int* strength) override;
    HRESULT STDMETHODCALLTYPE ResetWarmthStrength() override;
    HRESULT STDMETHODCALLTYPE Reserved15(int) override;
    HRESULT STDMETHODCALLTYPE SetAspectRatio(int x, int y) override;
    HRESULT STDMETHODCALLTYPE GetAspectRatio(int* x, int* y) override;
    HRESULT STDMETHODCALLTYPE SetSmoothPlayback(int value) override;
    HRESULT STDMETHODCALLTYPE Reserved19(int) override;
    HRESULT STDMETHODCALLTYPE SetWarmthFilter(int on) override;
    HRESULT STDMETHODCALLTYPE GetWarmthFilter(int* on) override;
    HRESULT STDMETHODCALLTYPE SetYuvExtendedMode(int value) override;
    HRESULT STDMETHODCALLTYPE GetExtendedOverlayMode(int* value) override;
    HRESULT STDMETHODCALLTYPE Reserved24(int) override;
    HRESULT STDMETHODCALLTYPE SetExtendedOverlayMode(int value) override;
    HRESULT STDMETHODCALLTYPE Reserved26(int) override;
    HRESULT STDMETHODCALLTYPE Reserved27(int) override;
    HRESULT STDMETHODCALLTYPE SetDisableLogo(int value) override;
    HRESULT STDMETHODCALLTYPE Reserved29(int) override;
    HRESULT STDMETHODCALLTYPE Reserved30(int) override;
    HRESULT STDMETHODCALLTYPE Reserved31(int) override;
    HRESULT STDMETHODCALLTYPE Reserved32(int) override;
    HRESULT STDMETHODCALLTYPE Reserved33(int) override;
    HRESULT STDMETHODCALLTYPE Reserved34(int) override;
    HRESULT STDMETHODCALLTYPE Reserved35(int) override;
    HRESULT STDMETHODCALLTYPE Reserved36() override;
    HRESULT STDMETHODCALLTYPE Reserved37() override;
    HRESULT STDMETHODCALLTYPE Reserved38() override;
    HRESULT STDMETHODCALLTYPE SetPostprocessingWithIndicator(int level, int unused) override;
    HRESULT STDMETHODCALLTYPE Reserved40() override;
    HRESULT STDMETHODCALLTYPE SetAutoPostprocessing(int on) override;
    HRESULT STDMETHODCALLTYPE GetAutoPostprocessing(int* on) override;
    HRESULT STDMETHODCALLTYPE GetAutoPostprocessingLevel(int* value) override;
    HRESULT STDMETHODCALLTYPE SetAutoPostprocessingLevel(int value) override;
    HRESULT STDMETHODCALLTYPE GetDisablePostprocessing(int* on) override;
    HRESULT STDMETHODCALLTYPE SetDisablePostprocessing(int on) override;
    HRESULT STDMETHODCALLTYPE Reserved47(int, int) override;
    HRESULT STDMETHODCALLTYPE GetDeblockDeringLevels(int* deblock, int* dering) override;
    HRESULT STDMETHODCALLTYPE Reserved49(int, int, int) override;
    HRESULT STDMETHODCALLTYPE Reserved50(int, int, int) override;
    HRESULT STDMETHODCALLTYPE SetDeblockDeringLevels(int deblock, int dering) override;
    HRESULT STDMETHODCALLTYPE SetSupportGenericMpeg4(int value) override;
    HRESULT STDMETHODCALLTYPE GetSupportGenericMpeg4(int* value) override;
    HRESULT STDMETHODCALLTYPE AcknowledgeDefaults() override;

private:
    static constexpr HRESULT kDone = 0, kOutOfRange = 1;

    // Stores `value` and forwards it as `option`; the lock is held by the caller.
    void forward(int32_t value, DecoderOption option);
    HRESULT store(int32_t DecoderSettings::*word, int value, DecoderOption option);
    HRESULT storeOnly(int32_t DecoderSettings::*word, int value);
    HRESULT read(int32_t DecoderSettings::*word, int* out);

    DecoderSettings* settings_;
    DecoderEntry entry_;
    void* handle_;
    std::recursive_mutex& codecLock_;
};

}  // namespace qumo::filter
