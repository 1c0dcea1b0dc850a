/*
 * Translates the program's options into calls on the decoder filter's settings interface.
 * applySettings sends all settings before the first chunk; applyDecoderOnlySettings sends the
 * deblocking and deringing levels again after the first picture. Both hand the settings to apply
 * one at a time in the order given, so the later of two with the same name wins.
 */
#include "filter_settings.h"

#include <stdexcept>

namespace qumo::host {
namespace {

// The filter draws the level only as the stored setting "Show PP" asks.
void storeShowPostprocessing(int32_t value) {
    HKEY key = nullptr;
    // Creates the key where it is missing and opens it otherwise. A failure is passed over in
    // silence, and the run goes on with whatever is stored.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QumoNetworks\\Qumo4Windows", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    const DWORD stored = value;
    RegSetValueExA(key, "Show PP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
    RegCloseKey(key);
}

void apply(IDecoderSettings& settings, const Setting& setting) {
    // One call sets both levels, so the other one is read first and handed back: with levels 2 and
    // 1, a dering of 0 sends 2 and 0.
    int deblock = 0, dering = 0;
    settings.GetDeblockDeringLevels(&deblock, &dering);
    switch (setting.option) {
        case OPTION_POSTPROC_LEVEL: settings.SetPostprocessing(setting.value); break;
        case OPTION_DEBLOCK: settings.SetDeblockDeringLevels(setting.value, dering); break;
        case OPTION_DERING: settings.SetDeblockDeringLevels(deblock, setting.value); break;
        case OPTION_WARMTH:
            // Strength 0 also switches the filter off, and any other strength switches it on.
            settings.SetWarmthStrength(setting.value);
            settings.SetWarmthFilter(setting.value != 0);
            break;
        case OPTION_CONTRAST: settings.SetContrast(setting.value); break;
        case OPTION_BRIGHTNESS: settings.SetBrightness(setting.value); break;
        case OPTION_SATURATION: settings.SetSaturation(setting.value); break;
        case OPTION_HIDE_LOGO: settings.SetDisableLogo(setting.value); break;
        case OPTION_SMOOTH_PLAYBACK: settings.SetSmoothPlayback(setting.value); break;
        case OPTION_SHOW_POSTPROC: storeShowPostprocessing(setting.value); break;
        default: break;
    }
}

}  // namespace

GUID subtypeOf(const PictureFormat& format) {
    if (format.compression == OUTPUT_YV12) return MEDIASUBTYPE_YV12;
    if (format.compression == OUTPUT_YUY2) return MEDIASUBTYPE_YUY2;
    if (format.compression == OUTPUT_UYVY) return MEDIASUBTYPE_UYVY;
    // Must come before the last line: RGB565 and RGB555 both have 16 bits, and what matches
    // nothing ends as RGB555. I420 has no case here; chooseFormat refuses it for the filter.
    if (format.compression == OUTPUT_BITFIELDS) return MEDIASUBTYPE_RGB565;
    if (format.bitCount == 32) return MEDIASUBTYPE_RGB32;
    if (format.bitCount == 24) return MEDIASUBTYPE_RGB24;
    return MEDIASUBTYPE_RGB555;
}

IDecoderSettings& settingsOf(IUnknown& filter) {
    IDecoderSettings* settings = nullptr;
    if (FAILED(filter.QueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings))) ||
        settings == nullptr) {
        throw std::runtime_error("the decoder filter has no settings interface");
    }
    return *settings;
}

void applySettings(IDecoderSettings& settings, const Options& options) {
    if (options.format.compression == OUTPUT_UYVY) settings.SetYuvExtendedMode(1);
    // Comes before the loop, so that a postproc among the settings replaces the 0.
    settings.SetPostprocessing(0);
    for (const Setting& setting : options.settings) apply(settings, setting);
}

void applyDecoderOnlySettings(IDecoderSettings& settings, const Options& options) {
    for (const Setting& setting : options.settings) {
        if (setting.option == OPTION_DEBLOCK || setting.option == OPTION_DERING) apply(settings, setting);
    }
}

}  // namespace qumo::host
