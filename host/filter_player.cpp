#include <unistd.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "filter_graph.h"
#include "player.h"
#include "qumo/filter.h"

namespace qumo::host {
namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;

// The module beside this program.
std::string defaultModulePath() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::filesystem::path program = length > 0 ? std::filesystem::path(std::string(self, length)) : "qumo-decode";
    return (program.parent_path() / "qumo-filter.ax").string();
}

GUID subtypeOf(const PictureFormat& format) {
    if (format.compression == OUTPUT_YV12) return MEDIASUBTYPE_YV12;
    if (format.compression == OUTPUT_YUY2) return MEDIASUBTYPE_YUY2;
    if (format.compression == OUTPUT_UYVY) return MEDIASUBTYPE_UYVY;
    if (format.compression == OUTPUT_BITFIELDS) return MEDIASUBTYPE_RGB565;
    if (format.bitCount == 32) return MEDIASUBTYPE_RGB32;
    if (format.bitCount == 24) return MEDIASUBTYPE_RGB24;
    return MEDIASUBTYPE_RGB555;
}

// The filter draws the level only as the stored setting "Show PP" asks.
void storeShowPostprocessing(int32_t value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QumoNetworks\\Qumo4Windows", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    const DWORD stored = value;
    RegSetValueExA(key, "Show PP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
    RegCloseKey(key);
}

// Stored in the filter's settings, which it gives the decoder when the first chunk arrives.
void apply(IDecoderSettings& settings, const Setting& setting) {
    int deblock = 0, dering = 0;
    settings.GetDeblockDeringLevels(&deblock, &dering);
    switch (setting.option) {
        case OPTION_POSTPROC_LEVEL: settings.SetPostprocessing(setting.value); break;
        case OPTION_DEBLOCK: settings.SetDeblockDeringLevels(setting.value, dering); break;
        case OPTION_DERING: settings.SetDeblockDeringLevels(deblock, setting.value); break;
        case OPTION_WARMTH:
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

FilterGraph::Setup setupFor(const VideoStream& video, const Options& options, const std::string& module) {
    FilterGraph::Setup setup;
    setup.module = module;
    const REFERENCE_TIME frameTime = video.rate != 0 ? kSecond * video.scale / video.rate : 0;
    setup.input = videoInputType(video.fourCC, video.width, video.height, frameTime);
    setup.outputSubtypes = {subtypeOf(options.format)};
    setup.configure = [&options](IUnknown& filter) {
        IDecoderSettings* settings = nullptr;  // the filter's own, not counted
        if (FAILED(filter.QueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings))) ||
            settings == nullptr) {
            throw std::runtime_error("the decoder filter has no settings interface");
        }
        if (options.format.compression == OUTPUT_UYVY) settings->SetYuvExtendedMode(1);
        for (const Setting& setting : options.settings) apply(*settings, setting);
    };
    return setup;
}

// Plays the chunks through the decoder filter of a module, between a source and a sink of our own.
class FilterPlayer final : public Player {
public:
    FilterPlayer(const VideoStream& video, const Options& options, const std::string& module)
        : video_(video), graph_(setupFor(video, options, module)) {}

    std::string play(std::span<const uint8_t> chunk) override {
        const REFERENCE_TIME start = frameTime(chunks_), stop = frameTime(chunks_ + 1);
        ++chunks_;
        const HRESULT result = graph_.source().deliver({chunk, start, stop});
        return SUCCEEDED(result) ? std::string() : "the filter answers " + std::to_string(result);
    }

    std::span<const uint8_t> picture() const override { return graph_.sink().picture(); }

private:
    REFERENCE_TIME frameTime(int64_t number) const {
        return video_.rate != 0 ? number * kSecond * video_.scale / video_.rate : 0;
    }

    VideoStream video_;
    FilterGraph graph_;
    int64_t chunks_ = 0;
};

}  // namespace

std::unique_ptr<Player> makeFilterPlayer(const VideoStream& video, const Options& options, const std::string& module) {
    return std::make_unique<FilterPlayer>(video, options, module.empty() ? defaultModulePath() : module);
}

}  // namespace qumo::host
